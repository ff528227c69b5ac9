// Which command lines koravel-report accepts, and how it names the problem with the others.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <tuple>

namespace koravel {
namespace {

// Feeds argument lists to parseOptions and parseCommandLine and compares what comes back with
// expected options or the exact text of a refusal. Both return a variant that holds either the
// parsed options or a UsageError, so the tests assert which one is present before reading it. Most
// cases sit in tables that a loop walks, one fresh parse per row. A failed ASSERT leaves the test
// at that row, while a failed EXPECT lets the later rows run.
struct Accepted {
    std::vector<std::string> arguments;
    Mode mode;
    // Stays empty for the modes that write no file.
    std::string outputPath;
};

TEST(Options, AcceptsOneModeAtMost)
{
    // An option's value may be the next argument or follow an equals sign. Only the first equals
    // sign splits, so --html=a=b.html gives the path a=b.html. --range is no mode, which is why it
    // can stand beside --worksheet, and no arguments at all mean Mode::Progress.
    const std::vector<Accepted> cases = {
        {{}, Mode::Progress, ""},
        {{"--final"}, Mode::Final, ""},
        {{"--verify"}, Mode::Verify, ""},
        {{"--svg", "out.svg"}, Mode::Svg, "out.svg"},
        {{"--svg=out.svg"}, Mode::Svg, "out.svg"},
        {{"--svg", "./--final"}, Mode::Svg, "./--final"},  // a FILE that starts with -- written as a path
        {{"--html", "steps.html"}, Mode::Html, "steps.html"},
        {{"--html=a=b.html"}, Mode::Html, "a=b.html"},
        {{"--worksheet", "sheet.html"}, Mode::Worksheet, "sheet.html"},
        {{"--range=16", "--worksheet=sheet.html"}, Mode::Worksheet, "sheet.html"},
        {{"--help"}, Mode::Help, ""},
        {{"--version"}, Mode::Version, ""},
    };
    for (const Accepted& expected : cases) {
        const auto parsed = parseOptions(expected.arguments);
        // The streamed message is evaluated only when the assertion fails. That matters because
        // std::get throws if the variant holds the other alternative.
        ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<UsageError>(parsed).problem;
        EXPECT_EQ(std::get<Options>(parsed).mode, expected.mode);
        EXPECT_EQ(std::get<Options>(parsed).outputPath, expected.outputPath);
    }
}

TEST(Options, NamesTheProblemWithARejectedCommandLine)
{
    // The rows also pin which complaint wins. Repeating --final is reported as given twice, not as
    // two modes that clash, and --threads 2 followed by --threads=3 counts as a repeat although
    // the spellings differ. A missing, an empty and a blank FILE share one message. --final takes
    // no value, so --final=x is unknown as a whole.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-f"}, "unknown option '-f'"},
        {{"report.txt"}, "unexpected argument 'report.txt'"},
        {{"--svg"}, "option '--svg' needs a FILE"},
        {{"--svg="}, "option '--svg' needs a FILE"},
        {{"--svg", ""}, "option '--svg' needs a FILE"},
        {{"--final", "--verify"}, "'--final' and '--verify' cannot be combined"},
        {{"--final", "--final"}, "'--final' is given twice"},
        {{"--svg", "a.svg", "--svg", "b.svg"}, "'--svg' is given twice"},
        {{"--svg", "--final"},
            "the FILE of '--svg' looks like an option, '--final'; write ./--final for a file of that name"},
        {{"--html=--range"},
            "the FILE of '--html' looks like an option, '--range'; write ./--range for a file of that name"},
        {{"--count", "--threads", "2", "--threads=3"}, "'--threads' is given twice"},
        {{"--range", "26", "--range", "28"}, "'--range' is given twice"},
        {{"--final", "--piece", "2/2"}, "'--piece' means something only with '--count' or '--partners'"},
        {{"--memory", "1G"}, "'--memory' means something only with '--count', '--partners', '--all' or '--verify'"},
        {{"--verify", "--piece", "1/2"}, "'--piece' means something only with '--count' or '--partners'"},
        {{"--html"}, "option '--html' needs a FILE"},
        {{"--html="}, "option '--html' needs a FILE"},
        {{"--svg=a.svg", "--html=a.html"}, "'--svg' and '--html' cannot be combined"},
        {{"--html=a.html", "--worksheet=b.html"}, "'--html' and '--worksheet' cannot be combined"},
        {{"--worksheet"}, "option '--worksheet' needs a FILE"},
        {{"--final=x"}, "unknown option '--final=x'"},
    };
    for (const auto& [arguments, problem] : cases) {
        const auto parsed = parseOptions(arguments);
        // The expected text is streamed to tell which row was wrongly accepted.
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << problem;
        EXPECT_EQ(std::get<UsageError>(parsed).problem, problem);
    }
}

TEST(Options, TakesARangeAndHowToCount)
{
    const auto parsed = parseOptions({"--range", "0-25", "--count", "--threads=4", "--memory", "8G", "--piece", "2/5"});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<UsageError>(parsed).problem;
    const Options& options = std::get<Options>(parsed);
    EXPECT_EQ(options.mode, Mode::Count);
    // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(options.range, (Range{0, 25}));
    EXPECT_TRUE(options.rangeGiven);
    EXPECT_EQ(options.threads, 4U);
    // 8G is counted in powers of two: 8 * 2^30 = 8589934592 bytes.
    EXPECT_EQ(options.memoryLimit, 8ULL << 30);
    // The command line counts pieces from 1 but the stored index starts at 0, so 2/5 becomes index
    // 1 of 5.
    EXPECT_EQ(options.piece.index, 1U);
    EXPECT_EQ(options.piece.of, 5U);

    const auto all = parseOptions({"--all=20", "--range=26"});
    ASSERT_TRUE(std::holds_alternative<Options>(all));
    EXPECT_EQ(std::get<Options>(all).listLimit, 20);
    // A lone number is the LAST of a range that begins at 1.
    EXPECT_EQ(std::get<Options>(all).range, (Range{1, 26}));
    EXPECT_FALSE(std::get<Options>(parseOptions({})).rangeGiven) << "without --range, the window's puzzle";
}

TEST(Options, NamesTheProblemWithARange)
{
    // A range needs an even count, both ends included: 3-9 holds 9 - 3 + 1 = 7 numbers. In the row
    // ending at 9223372036854775807 the end still fits a signed 64-bit integer, but the count from
    // 0 would be one more and overflow, so the size limit has to catch it without that sum. The
    // bad values of --threads, --memory and --piece come without --count, yet the value is what
    // gets reported, not the missing mode.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--range", "25"}, "the range '25' holds an odd count of numbers, 25"},
        {{"--range", "3-9"}, "the range '3-9' holds an odd count of numbers, 7"},
        {{"--range", "-4-7"}, "the range '-4-7' holds a negative number"},
        {{"--range", "ten"}, "the range 'ten' is not FIRST-LAST or LAST in whole numbers"},
        {{"--range", "1-2000"}, "the range '1-2000' is too large: at most 1000 numbers, up to 100000"},
        {{"--range", "0-9223372036854775807"},
            "the range '0-9223372036854775807' is too large: at most 1000 numbers, up to 100000"},
        {{"--range", "9-2"}, "the range '9-2' ends before it begins"},
        {{"--range"}, "option '--range' needs a range of numbers"},
        {{"--range", "8", "--range", "10"}, "'--range' is given twice"},
        {{"--all=0"}, "the limit of '--all' must be a whole number from 1, not '0'"},
        {{"--threads", "0"}, "the threads of '--threads' must be a number from 1 to 1024, not '0'"},
        {{"--memory", "lots"}, "the limit of '--memory' must be a size such as 8G or 512M, not 'lots'"},
        {{"--piece", "4/3"}, "the piece of '--piece' must be K/M with 1 <= K <= M, not '4/3'"},
        {{"--count", "--all"}, "'--count' and '--all' cannot be combined"},
    };
    for (const auto& [arguments, problem] : cases) {
        const auto parsed = parseOptions(arguments);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << problem;
        EXPECT_EQ(std::get<UsageError>(parsed).problem, problem);
    }
}

// koravel-count-mpi takes the options of the same table that are its own, and no others.
TEST(Options, GivesEachProgramItsOwnOptionsOfTheOneTable)
{
    // An option of the other program is unknown here, even next to a mode it would suit, as
    // --stats with --count shows. An option the program does own can still be refused for its
    // mode: --help and --version are modes too, so --stats and --threads have no meaning beside
    // them.
    const std::vector<std::tuple<Program, std::vector<std::string>, std::string>> refused = {
        {Program::Report, {"--count", "--stats"}, "unknown option '--stats'"},
        {Program::CountMpi, {"--all"}, "unknown option '--all'"},
        {Program::CountMpi, {"--svg", "a.svg"}, "unknown option '--svg'"},
        {Program::CountMpi, {"--help", "--stats"}, "'--stats' means something only with '--count' or '--partners'"},
        {Program::CountMpi, {"--partners", "--checkpoint", "c"}, "'--checkpoint' means something only with '--count'"},
        {Program::CountMpi, {"--version", "--threads", "2"},
            "'--threads' means something only with '--count' or '--partners'"},
    };
    for (const auto& [program, arguments, problem] : refused) {
        const auto parsed = parseCommandLine(program, arguments);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << problem;
        EXPECT_EQ(std::get<UsageError>(parsed).problem, problem);
    }
    // No mode is named, yet --stats and --threads are accepted, so they must be judged against the
    // program's default mode. For koravel-report the same rule refuses a lone --memory, since its
    // default is Mode::Progress.
    const auto counted = parseCommandLine(Program::CountMpi, {"--range=40", "--stats", "--threads", "2"});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(counted)) << std::get<UsageError>(counted).problem;
    EXPECT_EQ(std::get<CommandLine>(counted).mode, Mode::Count) << "counting is koravel-count-mpi's default";
    EXPECT_TRUE(std::get<CommandLine>(counted).stats);
    EXPECT_EQ(std::get<CommandLine>(counted).threads, 2U);
}

}  // namespace
}  // namespace koravel
