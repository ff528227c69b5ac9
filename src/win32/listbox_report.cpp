// Report lines are 8-bit text; Latin-1 maps every byte to one UTF-16 character.
#include "win32/listbox_report.h"

#include <string>

void ListBoxReport::clear()
{
    SendMessageW(listBox_, LB_RESETCONTENT, 0, 0);
}

void ListBoxReport::append(const std::string& line)
{
    std::wstring wide;
    for (const char c : line)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    SendMessageW(listBox_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}
