// Which command lines koravel-report accepts, and how it names the problem with the others.
#include "options.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

struct Accepted {
    std::vector<std::string> arguments;
    Mode mode;
    std::string outputPath;
};

TEST(Options, AcceptsOneModeAtMost)
{
    const std::vector<Accepted> cases = {
        {{}, Mode::Progress, ""},
        {{"--final"}, Mode::Final, ""},
        {{"--verify"}, Mode::Verify, ""},
        {{"--svg", "out.svg"}, Mode::Svg, "out.svg"},
        {{"--svg=out.svg"}, Mode::Svg, "out.svg"},
        {{"--svg", "--final"}, Mode::Svg, "--final"},  // the next argument is the FILE, whatever it looks like
        {{"--html", "steps.html"}, Mode::Html, "steps.html"},
        {{"--html=a=b.html"}, Mode::Html, "a=b.html"},
        {{"--help"}, Mode::Help, ""},
        {{"--version"}, Mode::Version, ""},
    };
    for (const Accepted& expected : cases) {
        const auto parsed = parseOptions(expected.arguments);
        ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<UsageError>(parsed).problem;
        EXPECT_EQ(std::get<Options>(parsed).mode, expected.mode);
        EXPECT_EQ(std::get<Options>(parsed).outputPath, expected.outputPath);
    }
}

TEST(Options, NamesTheProblemWithARejectedCommandLine)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-f"}, "unknown option '-f'"},
        {{"report.txt"}, "unexpected argument 'report.txt'"},
        {{"--svg"}, "option '--svg' needs a FILE"},
        {{"--svg="}, "option '--svg' needs a FILE"},
        {{"--svg", ""}, "option '--svg' needs a FILE"},
        {{"--final", "--verify"}, "'--final' and '--verify' cannot be combined"},
        {{"--final", "--final"}, "'--final' and '--final' cannot be combined"},
        {{"--svg", "a.svg", "--svg", "b.svg"}, "'--svg' and '--svg' cannot be combined"},
        {{"--html"}, "option '--html' needs a FILE"},
        {{"--html="}, "option '--html' needs a FILE"},
        {{"--svg=a.svg", "--html=a.html"}, "'--svg' and '--html' cannot be combined"},
        {{"--final=x"}, "unknown option '--final=x'"},
    };
    for (const auto& [arguments, problem] : cases) {
        const auto parsed = parseOptions(arguments);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << problem;
        EXPECT_EQ(std::get<UsageError>(parsed).problem, problem);
    }
}

}  // namespace
}  // namespace koravel
