// Report lines are 8-bit text; Latin-1 maps every byte to one character.
#include "list_widget_report.h"

#include <QListWidget>

void ListWidgetReport::clear()
{
    list_.clear();
}

void ListWidgetReport::append(const std::string& line)
{
    list_.addItem(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
}
