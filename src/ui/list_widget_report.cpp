// Report lines shown as the form's rules encode them.
#include "ui/list_widget_report.h"

#include "form/window_rules.h"

#include <QListWidget>

void ListWidgetReport::clear()
{
    list_.clear();
}

void ListWidgetReport::append(const std::string& line)
{
    auto* item = new QListWidgetItem(QString::fromStdU16String(koravel::form::reportLineText(line)));
    // An empty row has no text to be read aloud, so it alone gets separate spoken words.
    if (line.empty())
        item->setData(Qt::AccessibleTextRole, QString::fromStdU16String(koravel::form::reportLineSpoken(line)));
    // The list takes ownership of the item.
    list_.addItem(item);
}
