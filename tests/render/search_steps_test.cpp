// The page's steps follow the search: forced and tried couples hold from the step after them,
// and a couple ruled out is never held.
#include "render/search_steps.h"
#include "report/report.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Pass 1 forces 1+3 and finds nothing more, so 2+7 is tried; pass 2 forces 4+5 and finds
// nothing more: 6+3 is ruled out, which forces 6+10; pass 3 forces 8+9.
Report reportWithAChoiceRuledOut()
{
    using Kind = Remark::Kind;
    Report report;
    report.first = 1;
    report.last = 10;
    report.passes = {
        {1, {{1, 3}, {2, 7}, {2, 14}}, {{1, 3}}, {{Kind::Choice, {2, 7}, 2, false, {}}}},
        {2, {{4, 5}}, {{4, 5}},
            {{Kind::RuledOut, {6, 3}, 0, false, {{{8}}, {}}}, {Kind::Choice, {6, 10}, 2, true, {}}}},
        {3, {{8, 9}}, {{8, 9}}, {}},
    };
    return report;
}

TEST(SearchSteps, HoldChosenCouplesAndNeverOneRuledOut)
{
    const Report report = reportWithAChoiceRuledOut();
    const std::vector<SearchStep> steps = searchSteps(report);
    using Kind = SearchStep::Kind;
    struct Expected {
        Kind kind;
        std::size_t passIndex;
        std::vector<Couple> held;
    };
    const std::vector<Expected> table = {
        {Kind::Pass, 0, {}},
        {Kind::Remark, 0, {{1, 3}}},  // 2+7 tried: shown apart, held from the next step on
        {Kind::Pass, 1, {{1, 3}, {2, 7}}},
        {Kind::Remark, 1, {{1, 3}, {2, 7}, {4, 5}}},  // 6+3 ruled out
        {Kind::Remark, 1, {{1, 3}, {2, 7}, {4, 5}}},  // 6+10 forced
        {Kind::Pass, 2, {{1, 3}, {2, 7}, {4, 5}, {6, 10}}},
        {Kind::Final, 0, {{1, 3}, {2, 7}, {4, 5}, {6, 10}, {8, 9}}},
    };
    ASSERT_EQ(steps.size(), table.size());
    for (std::size_t index = 0; index < table.size(); ++index) {
        EXPECT_EQ(steps[index].kind, table[index].kind) << index;
        EXPECT_EQ(steps[index].passIndex, table[index].passIndex) << index;
        EXPECT_EQ(couplesOf(steps[index].held), table[index].held) << index;
    }
    EXPECT_TRUE(steps.back().held[1].tried);
    EXPECT_FALSE(steps.back().held[3].tried) << "the rest ruled out, 6+10 is forced";
    EXPECT_EQ(steps.back().held[3].passNo, 2);
    EXPECT_FALSE(steps.back().held[4].tried);
}

}  // namespace
}  // namespace koravel
