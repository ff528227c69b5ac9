// The worksheet's markup: an empty circle and a cell for each couple on the sheet, the pairing
// and its passes on the key. How it prints is tested in a browser, in tests/page.
#include "occurrences.h"
#include "render/worksheet.h"
#include "report/report.h"
#include "web/steps_page_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace koravel {
namespace {

using testing::occurrences;

std::string partOf(const std::string& markup, const std::string& start, const std::string& end)
{
    const std::size_t from = markup.find(start);
    return from == std::string::npos ? "" : markup.substr(from, markup.find(end, from) - from);
}

TEST(Worksheet, LeavesTheCircleEmptyWithACellForEachCouple)
{
    const std::string markup = worksheetMarkup(recordRangeSearch(1, 16, true));
    const std::string sheet = partOf(markup, "<section class=\"worksheet-sheet\"", "</section>");
    EXPECT_EQ(occurrences(sheet, "<text"), 16U);
    EXPECT_EQ(occurrences(sheet, "<line"), 0U) << "no couple is drawn for the pupil";
    EXPECT_EQ(occurrences(sheet, "<td>+</td>"), 8U);
    EXPECT_EQ(occurrences(sheet, "<th scope=\"col\">Couple</th>"), 4U);
    EXPECT_NE(sheet.find(" font-weight=\"bold\" text-anchor=\"middle\" dy=\"0.35em\">1</text>"), std::string::npos)
        << "the hostess stands out";
}

// The key's circle as printed, in millimetres: its centre, its radius, a dot's radius and half the
// widest line.
constexpr double KeyCentre = 50;
constexpr double KeyRadius = 39;
constexpr double DotReach = 1.1 + 0.6;

// Each couple whose chord would run over the dot of a number between its own is drawn as a curve,
// in the order the key lists them.
void expectNoCoupleOverADot(const Report& read, const std::string& key)
{
    std::vector<std::string> drawn;
    for (std::size_t at = key.find("class=\"key-"); at != std::string::npos; at = key.find("class=\"key-", at + 1)) {
        const std::size_t tag = key.rfind('<', at);
        if (key.compare(tag, 5, "<line") == 0 || key.compare(tag, 5, "<path") == 0)
            drawn.push_back(key.substr(tag + 1, 4));
    }
    const int count = read.last - read.first + 1;
    const auto dot = [&](int number) {
        const double angle = 2 * std::numbers::pi * (number - read.first) / count - std::numbers::pi / 2;
        return std::pair{KeyCentre + KeyRadius * std::cos(angle), KeyCentre + KeyRadius * std::sin(angle)};
    };
    std::size_t index = 0;
    for (const Couple& couple : finalCouples(read)) {
        const auto [ax, ay] = dot(couple.x);
        const auto [bx, by] = dot(couple.y);
        bool overADot = false;
        for (int other = read.first; other <= read.last; ++other) {
            if (other == couple.x || other == couple.y)
                continue;
            const auto [px, py] = dot(other);
            const double along = std::clamp(
                ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / ((bx - ax) * (bx - ax) + (by - ay) * (by - ay)), 0.0,
                1.0);
            overADot = overADot || std::hypot(ax + along * (bx - ax) - px, ay + along * (by - ay) - py) < DotReach;
        }
        ASSERT_LT(index, drawn.size());
        if (overADot) {
            EXPECT_EQ(drawn[index], "path") << couple.x << "+" << couple.y << " runs over a dot";
        }
        ++index;
    }
}

TEST(Worksheet, KeysThePairingFoundAndEachPassInBrief)
{
    const Report fifty = recordRangeSearch(1, 50, true);
    const std::string key = partOf(worksheetMarkup(fifty), "<section class=\"worksheet-key\"", "</section>");
    EXPECT_NE(key.find("<h1>The key: 1 to 50</h1>"), std::string::npos);
    EXPECT_NE(key.find("In the pairing found after 13 tries, the hostess, 1, dances with 48."), std::string::npos);
    for (const Couple& couple : fifty.finalListing) {
        if (couple.x < couple.y) {
            const std::string line = std::to_string(couple.x) + " + " + std::to_string(couple.y) + " = "
                + std::to_string(couple.x + couple.y);
            EXPECT_EQ(occurrences(key, "<li>" + line + "</li>"), 1U) << line;
        }
    }
    EXPECT_EQ(occurrences(key, "class=\"key-couple\""), 24U);
    EXPECT_EQ(occurrences(key, "class=\"key-answer\""), 1U);
    expectNoCoupleOverADot(fifty, key);
    EXPECT_EQ(occurrences(key, "<li>Pass "), fifty.passes.size());
    for (const char* pass : {"<li>Pass 1: nothing is forced; 49+15 tried.</li>",
             "<li>Pass 14: 34+47, 40+41 forced.</li>", "<li>Pass 23: nothing is forced, so the search ends.</li>"})
        EXPECT_NE(key.find(pass), std::string::npos) << pass;
    // A couple ruled out, and one forced by ruling out the rest.
    const std::string thirtyEight = worksheetMarkup(recordRangeSearch(1, 38, true));
    EXPECT_NE(thirtyEight.find("<li>Pass 11: nothing is forced; 3+1 ruled out; 3+22 forced, the rest ruled out.</li>"),
        std::string::npos);
}

TEST(Worksheet, KeysARangeWithoutAPairingByWhy)
{
    const std::string key
        = partOf(worksheetMarkup(recordRangeSearch(1, 10, true)), "<section class=\"worksheet-key\"", "</section>");
    EXPECT_NE(key.find("<p>No pairing of 1 to 10 exists: after the forced pairings, 3 has no candidate left.</p>"),
        std::string::npos)
        << key;
    EXPECT_EQ(key.find("<svg"), std::string::npos) << "no pairing to draw";
}

// Pages of at most 50 numbers print a worksheet, and only where a pairing gives its key.
TEST(Worksheet, IsPrintedFromPagesOfAtMost50Numbers)
{
    for (const auto& [last, has] : {std::pair{50, true}, std::pair{52, false}, std::pair{6, false}}) {
        const std::string page = renderStepsPage(recordRangeSearch(1, last, true));
        EXPECT_EQ(occurrences(page, "<div class=\"worksheet\">"), has ? 1U : 0U) << last;
        EXPECT_EQ(occurrences(page, "data-play=\"print\""), has ? 3U : 0U) << last << ": the sheet, the key, both";
        EXPECT_EQ(page.find("<body data-opens=\"play\">"), std::string::npos) << last;
    }
    EXPECT_NE(renderStepsPage(recordRangeSearch(1, 16, true), PageOpens::InPlay).find("<body data-opens=\"play\">"),
        std::string::npos);
}

}  // namespace
}  // namespace koravel
