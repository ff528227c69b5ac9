/*
 * Records the search once, replays that report into the window's list through a wrapper that
 * counts the lines passing by, and takes both figures of the announcement from that same run. The
 * copy functions only build text or return nothing; touching the clipboard is left to the caller.
 */
#include "form/midend.h"

#include "form/window_rules.h"
#include "report/report.h"
#include "report/report_text.h"

namespace koravel::form {
namespace {

// Passes the lines on, and counts them.
class CountedRows final : public ReportList {
public:
    explicit CountedRows(ReportList& rows) : rows_(rows) {}

    void clear() override
    {
        rows_.clear();
        // Restarting here keeps the count to the lines now shown.
        count_ = 0;
    }
    void append(const std::string& line) override
    {
        rows_.append(line);
        ++count_;
    }
    int count() const { return count_; }

private:
    ReportList& rows_;
    int count_ = 0;
};

}  // namespace

std::string searchClicked(bool showProgress, ReportList& rows)
{
    const Report report = recordSearch(showProgress);
    CountedRows counted(rows);
    ReportWriter writer(counted);
    replay(report, writer);
    // The count is complete only after replay, and front() needs a final listing with at least one
    // entry.
    return searchAnnouncement(counted.count(), report.finalListing.front().y);
}

std::optional<std::u16string> copyAllText(const std::vector<std::u16string>& rows)
{
    if (rows.empty())
        return std::nullopt;
    std::u16string text;
    for (const std::u16string& row : rows) {
        text += row;
        text += ClipboardLineEnd;
    }
    return text;
}

std::optional<std::u16string> copyLineText(const std::u16string& row)
{
    if (row.empty())
        return std::nullopt;
    return row;
}

std::string copiedAnnouncement(std::size_t rows)
{
    return "Copied " + std::to_string(rows) + (rows == 1 ? " line." : " lines.");
}

}  // namespace koravel::form
