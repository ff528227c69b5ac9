/*
 * Answers the page script's calls with text, mostly JSON. The exported C functions hand their
 * arguments to helpers in the unnamed namespace, which run the search or the renderer and build a
 * string; where a helper checks its input, what fails comes back as a "refused" object. The string
 * then moves into one static buffer whose pointer is returned, so a caller must copy the text
 * before asking for another. koravel_is_couple returns a plain number and leaves that buffer
 * alone.
 */
#include "web/page_module.h"

#include "options/count_options.h"
#include "play/board_hint.h"
#include "render/markup_escape.h"
#include "render/picture_scene.h"
#include "render/steps_page.h"
#include "render/svg_drawing.h"
#include "render/worksheet.h"
#include "search/pairing_search.h"
#include "search/range_search.h"
#include "search/square_sum_graph.h"
#include "web/class_set.h"
#include "web/page_report.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace koravel {
namespace {

std::string& answer()
{
    // Static, so that the characters outlive the call that made them.
    static std::string kept;
    return kept;
}

const char* answered(std::string json)
{
    // The pointer must come from the kept string: the parameter is gone once this returns.
    answer() = std::move(json);
    return answer().c_str();
}

std::string refusal(const std::string& why)
{
    // No quotes are written around the reason here, as scriptJsonString brings them.
    return "{\"refused\":" + scriptJsonString(why) + "}";
}

bool isRange(int first, int last)
{
    // The count must be even, since a pairing leaves nobody over: 1 to 20 holds 20 numbers and
    // passes, 1 to 19 holds 19 and does not. A range of exactly MaxRangeCount numbers still
    // passes.
    return first >= 0 && last > first && (last - first + 1) % 2 == 0 && last - first < MaxRangeCount;
}

std::string pageOf(std::string_view typed)
{
    const auto parsed = parseRange(typed);
    if (const auto* problem = std::get_if<std::string>(&parsed))
        return refusal(*problem);
    const auto [first, last] = std::get<Range>(parsed);
    const Report report = pageReportAtOnce(first, last, false);
    // The body goes into the answer as a quoted string, but the data is spliced in as it stands,
    // so it has to be JSON already.
    const StepsPageParts parts = stepsPageParts(report);
    return "{\"range\":" + scriptJsonString(std::to_string(first) + "-" + std::to_string(last))
        + ",\"first\":" + std::to_string(first) + ",\"last\":" + std::to_string(last)
        + ",\"piecesLater\":" + (needsPartnersPieces(report) ? "true" : "false")
        + ",\"body\":" + scriptJsonString(parts.body) + ",\"data\":" + parts.data + "}";
}

std::string classSetOf(int first, int last, int count)
{
    if (!isRange(first, last) || !fitsAWorksheet(first, last))
        return refusal("not a range with a worksheet");
    if (count < 1 || count > ClassSetAtMost) {
        return refusal(
            "a class set holds 1 to " + std::to_string(ClassSetAtMost) + " worksheets, not " + std::to_string(count));
    }
    std::vector<Report> reports;
    std::string ranges;
    // There may be fewer ranges than count asks for. Reports and range names grow together, so the
    // names stand in the order of the worksheets.
    for (const Range& range : classSetRanges({first, last}, count)) {
        reports.push_back(pageReport(range.first, range.last, false));
        ranges
            += (ranges.empty() ? "\"" : ",\"") + std::to_string(range.first) + "-" + std::to_string(range.last) + "\"";
    }
    return "{\"markup\":" + scriptJsonString(classSetMarkup(reports)) + ",\"ranges\":[" + ranges + "]}";
}

std::string finalSummaryOf(int first, int last)
{
    if (!isRange(first, last))
        return refusal("not a range of the page");
    // The report is made anew here, this time with the pieces; nothing is kept from the earlier
    // call for the page.
    return "{\"summary\":" + scriptJsonString(finalSummary(pageReport(first, last, false))) + "}";
}

// "x+y": two whole numbers joined by +, whatever they are.
std::optional<std::pair<long long, long long>> coupleNumbers(std::string_view item)
{
    const std::size_t plus = item.find('+');
    if (plus == std::string_view::npos)
        return std::nullopt;
    const std::optional<long long> x = wholeNumber(item.substr(0, plus));
    const std::optional<long long> y = wholeNumber(item.substr(plus + 1));
    if (!x || !y)
        return std::nullopt;
    return std::pair{*x, *y};
}

// Why the couple x+y is not one of the board of first to last, where taken marks the numbers
// in couples before it (and then its own); nothing where it is.
std::optional<std::string> faultOf(long long x, long long y, int first, int last, std::vector<bool>& taken)
{
    const std::string shown = std::to_string(x) + "+" + std::to_string(y);
    // This test comes first because the later steps lean on it: it keeps number - first a valid
    // index into taken, and the sum of x and y small.
    if (x < first || x > last || y < first || y > last)
        return "the couple " + shown + " is not of the numbers " + std::to_string(first) + " to "
            + std::to_string(last);
    if (x == y || !IsPerfectSquare(x + y))
        return "the couple " + shown + " does not add up to a square";
    // For 1 to 20, "3+6,6+10" passes both square tests (9 and 16), but 6 was marked at index 5 by
    // the first couple, so the second is refused. A couple cannot clash with itself, as x == y is
    // already turned away.
    for (const long long number : {x, y}) {
        const auto at = static_cast<std::size_t>(number - first);
        if (taken[at])
            return std::to_string(number) + " dances in two couples";
        taken[at] = true;
    }
    return std::nullopt;
}

// "x+y,x+y" as couples of the range, each number in one at most; or why the text is not.
std::variant<std::vector<Couple>, std::string> boardOf(int first, int last, std::string_view text)
{
    std::vector<Couple> couples;
    std::vector<bool> taken(static_cast<std::size_t>(last - first + 1), false);
    while (!text.empty()) {
        const std::size_t end = text.find(',');
        const std::string_view item = text.substr(0, end);
        // Without a comma the rest becomes empty and the loop ends after this item. Empty text is
        // thus a board without couples, and one comma at the very end is let through, while an
        // empty item before a comma is refused.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const auto numbers = coupleNumbers(item);
        if (!numbers)
            return "the couple " + inQuotes(item) + " is not two numbers joined by +";
        const auto [x, y] = *numbers;
        if (const auto fault = faultOf(x, y, first, last, taken))
            return *fault;
        // The casts lose nothing: faultOf has held both numbers between first and last, which are
        // ints.
        couples.push_back({static_cast<int>(x), static_cast<int>(y)});
    }
    return couples;
}

const char* hintKind(BoardHint::Kind kind)
{
    // There is no default, so that a compiler which checks switches over enums can point out a
    // kind without a word here.
    switch (kind) {
    case BoardHint::Kind::Solved: return "solved";
    case BoardHint::Kind::NoPairingAtAll: return "no-pairing";
    case BoardHint::Kind::OnlyPartner: return "only-partner";
    case BoardHint::Kind::FewestPartners: return "fewest-partners";
    case BoardHint::Kind::TakeBack: return "take-back";
    }
    return "";
}

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on chains of + here.
std::string hintJson(const BoardHint& hint)
{
    std::string json = "{\"kind\":\"";
    json += hintKind(hint.kind);
    json += "\",\"number\":";
    json += std::to_string(hint.number);
    json += ",\"partner\":";
    json += std::to_string(hint.partner);
    json += ',';
    // appendJsonArray is given the key along with the values; the commas between members are
    // written here.
    appendJsonArray(json, "leading", hint.leading, jsonNumber);
    json += ',';
    appendJsonArray(json, "leadingNowhere", hint.leadingNowhere, jsonNumber);
    json += ",\"takeBack\":";
    if (hint.takeBack) {
        json += '[';
        json += std::to_string(hint.takeBack->x);
        json += ',';
        json += std::to_string(hint.takeBack->y);
        json += ']';
    } else {
        json += "null";
    }
    json += ",\"text\":";
    json += scriptJsonString(hint.text);
    return json + "}";
}

std::string boardAnswer(int first, int last, std::string_view text)
{
    // Has to come before boardOf, which sizes its flags by last - first + 1.
    if (!isRange(first, last))
        return refusal("not a range of the page");
    const auto board = boardOf(first, last, text);
    if (const auto* problem = std::get_if<std::string>(&board))
        return refusal(*problem);
    const auto& couples = std::get<std::vector<Couple>>(board);
    std::string json = "{\"couples\":[";
    for (std::size_t at = 0; at < couples.size(); ++at) {
        json += at == 0 ? "[" : ",[";
        // The couples 1+8 and 2+7 become [[1,8],[2,7]], in the order they were typed.
        json += std::to_string(couples[at].x) + "," + std::to_string(couples[at].y) + "]";
    }
    return json + "],\"hint\":" + hintJson(boardHint(first, last, couples)) + "}";
}

}  // namespace
}  // namespace koravel

extern "C" {

// The text must be a terminated string and not null, since a string_view is made from it.
const char* koravel_page(const char* range)
{
    return koravel::answered(koravel::pageOf(range));
}

const char* koravel_final_summary(int first, int last)
{
    return koravel::answered(koravel::finalSummaryOf(first, last));
}

const char* koravel_class_set(int first, int last, int count)
{
    return koravel::answered(koravel::classSetOf(first, last, count));
}

int koravel_is_couple(int x, int y)
{
    // Widened before adding, so that two large ints cannot overflow the sum.
    return x != y && koravel::IsPerfectSquare(static_cast<long long>(x) + y) ? 1 : 0;
}

const char* koravel_board(int first, int last, const char* couples)
{
    return koravel::answered(koravel::boardAnswer(first, last, couples));
}

const char* koravel_page_file(const char* style, const char* script, const char* scriptSha256)
{
    // With true as the last argument the window's own search runs, and the two ends given here do
    // not steer it.
    const koravel::Report report = koravel::pageReport(1, koravel::MaxNumber, true);
    return koravel::answered(
        koravel::renderStepsPage(report, koravel::PageOpens::AtTheSteps, {style, script, scriptSha256}));
}

const char* koravel_couple_path(int first, int last, int x, int y)
{
    // Only the two ends are filled in, with no search run here. The answer is the bare path text,
    // not JSON.
    koravel::Report range;
    range.first = first;
    range.last = last;
    std::string path;
    koravel::SvgWriter(path, false).pathData(koravel::geometryOf(range), {x, y});
    return koravel::answered(path);
}
}
