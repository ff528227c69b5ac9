// Report lines as the form's rules encode them.
#include "win32/listbox_report.h"

#include "form/window_rules.h"

#include <string>

void ListBoxReport::clear()
{
    SendMessageW(listBox_, LB_RESETCONTENT, 0, 0);
}

void ListBoxReport::append(const std::string& line)
{
    const std::u16string text = koravel::form::reportLineText(line);
    // Copies code unit by code unit: wchar_t has 16 bits on Windows, so surrogate pairs arrive
    // intact and nothing needs converting.
    const std::wstring wide(text.begin(), text.end());
    SendMessageW(listBox_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}
