// What both windows show and say, written once and toolkit-free: a click on Search, the report
// list's menu and the text it puts on the clipboard. Each window only puts these on its controls.
#pragma once

#include "report/report_list.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace koravel::form {

// A click on Search: the search recorded once and written into rows (cleared first, then a
// line each), and what screen readers are then told, counted from the report itself.
std::string searchClicked(bool showProgress, ReportList& rows);

// The report list's context menu.
inline constexpr std::string_view CopyCaption = "Copy";
inline constexpr std::string_view CopyAllCaption = "Copy all";

// The platform's clipboard text ends its lines so: \r\n on Windows, \n elsewhere.
#ifdef _WIN32
inline constexpr std::u16string_view ClipboardLineEnd = u"\r\n";
#else
inline constexpr std::u16string_view ClipboardLineEnd = u"\n";
#endif

// "Copy all": the rows shown, each ended by the clipboard's line end; nothing where there are no
// rows, and the clipboard is then left as it was.
std::optional<std::u16string> copyAllText(const std::vector<std::u16string>& rows);
// "Copy" and Ctrl+C: the current row, nothing where it is blank.
std::optional<std::u16string> copyLineText(const std::u16string& row);
// What screen readers are told once "Copy all" has put rows on the clipboard: "Copied 100 lines."
std::string copiedAnnouncement(std::size_t rows);

}  // namespace koravel::form
