// The report list over the items of a list widget.
#pragma once

#include "report/report_list.h"

class QListWidget;

class ListWidgetReport final : public koravel::ReportList {
public:
    explicit ListWidgetReport(QListWidget& list) : list_(list) {}

    void clear() override;
    void append(const std::string& line) override;

private:
    QListWidget& list_;
};
