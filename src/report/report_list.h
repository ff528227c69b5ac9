// The lines of a report as a list can hold them: emptied, then appended to one by one.
#pragma once

#include <string>
#include <vector>

namespace koravel {

// An ordered list of text lines that can be emptied and appended to.
class ReportList {
public:
    virtual ~ReportList() = default;
    virtual void clear() = 0;
    virtual void append(const std::string& line) = 0;
};

// A report list kept in memory, for callers that read the report back.
class ReportLines final : public ReportList {
public:
    void clear() override { lines.clear(); }
    void append(const std::string& line) override { lines.push_back(line); }

    std::vector<std::string> lines;
};

}  // namespace koravel
