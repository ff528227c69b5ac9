// koravel-report's counting commands: --count (with its progress line and Ctrl+C), --partners
// and --all.
#pragma once

#include "cli/options.h"
#include "report/report.h"

#include <optional>
#include <ostream>

namespace koravel {

// Each writes its answer to out and says on err what stops it; the exit status.
int printCount(const Options& options, std::ostream& out, std::ostream& err);
int printPartners(const Options& options, std::ostream& out, std::ostream& err);
int printAllPairings(const Options& options, std::ostream& out, std::ostream& err);

// --verify for a range past the exhaustive check's reach: the report's pairing valid, and its
// word on being the only one as the counter finds.
int printVerdictByCount(const Options& options, const Report& report, std::ostream& out, std::ostream& err);

}  // namespace koravel
