/*
 * Passes the program's own style, script and script hash to the three-argument renderStepsPage.
 */
#include "web/steps_page_file.h"

#include "web/steps_page_assets.h"

namespace koravel {

std::string renderStepsPage(const Report& report, PageOpens opens)
{
    return renderStepsPage(report, opens, {StepsPageStyle, StepsPageScript, StepsPageScriptSha256});
}

}  // namespace koravel
