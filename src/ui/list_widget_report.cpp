// Report lines shown as the form's rules encode them.
#include "list_widget_report.h"

#include "window_rules.h"

#include <QListWidget>

void ListWidgetReport::clear()
{
    list_.clear();
}

void ListWidgetReport::append(const std::string& line)
{
    list_.addItem(QString::fromStdU16String(koravel::form::reportLineText(line)));
}
