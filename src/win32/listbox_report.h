// The report list over the items of a Win32 list box.
#pragma once

#include "report/report_list.h"

#include <windows.h>

class ListBoxReport final : public koravel::ReportList {
public:
    explicit ListBoxReport(HWND listBox) : listBox_(listBox) {}

    void clear() override;
    void append(const std::string& line) override;

private:
    HWND listBox_;
};
