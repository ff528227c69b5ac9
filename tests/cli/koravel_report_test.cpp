// koravel-report as a user runs it: its outputs byte for byte, its exit codes and its errors.
#include "golden.h"
#include "scratch_folder.h"
#include "settings/build_settings.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using koravel::testing::contentOf;

// What one run left behind; the two streams are kept apart so that a test can require either to be
// empty.
struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

class KoravelReport : public testing::Test {
protected:
    // Runs the program through the shell and waits for its end. The arguments are pasted in
    // unquoted, so a caller can pass several, quote its own paths, or even redirect standard
    // output.
    ProcessResult run(const std::string& arguments) const
    {
        // popen captures standard output only, so standard error takes the way round through a
        // file.
        const fs::path errFile = folder_.at("stderr");
        const std::string command = "'" KORAVEL_REPORT "' " + arguments + " 2>'" + errFile.string() + "'";
        ProcessResult result;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            throw std::runtime_error("cannot start " + command);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            result.out.append(buffer, n);
        // pclose waits for the command to end, so the error file is complete when it is read
        // below.
        const int status = pclose(pipe);
        // The exit code has a meaning only after a normal exit; the -1 used otherwise matches none
        // of the codes the tests expect.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.err = contentOf(errFile);
        // Removed at once, because several tests list the folder to prove that the program left
        // nothing in it.
        fs::remove(errFile);
        return result;
    }

    // GoogleTest builds a new fixture for each test, so no test shares this object with another.
    koravel::testing::ScratchFolder folder_;
};

// Ends each line with a newline, the last one too, as the program's output does; no lines give an
// empty text.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Expected at the start of the help on standard output, and after the message on standard error
// for a bad command line. A change to the program's options has to be repeated here.
const std::string Usage
    = "usage: koravel-report [--range [FIRST-]LAST] [--final | --verify | --svg FILE | --html FILE | "
      "--worksheet FILE | --count | --partners | --all[=LIMIT] | --help | --version] [--threads N] [--memory SIZE] "
      "[--piece K/M] [--checkpoint FILE] [--resume FILE]\n";

TEST_F(KoravelReport, PrintsTheReportByteForByte)
{
    const ProcessResult progress = run("");
    EXPECT_EQ(progress.status, 0);
    EXPECT_EQ(progress.out, joined(koravel::golden::withProgress()));
    EXPECT_EQ(progress.err, "");

    const ProcessResult finalOnly = run("--final");
    EXPECT_EQ(finalOnly.status, 0);
    EXPECT_EQ(finalOnly.out, joined(koravel::golden::finalOnly()));
    EXPECT_EQ(finalOnly.err, "");
}

TEST_F(KoravelReport, VerifiesTheAssignment)
{
    const ProcessResult verify = run("--verify");
    EXPECT_EQ(verify.status, 0);
    // Searching backwards from position 0 can match only there, which makes this a test of the
    // beginning.
    EXPECT_EQ(verify.out.rfind("valid and unique: ", 0), 0U) << verify.out;
    EXPECT_NE(verify.out.find("finds 1 square-sum pairing of 1 to 18"), std::string::npos) << verify.out;
    // A single newline means that the whole verdict stands on one line.
    EXPECT_EQ(std::count(verify.out.begin(), verify.out.end(), '\n'), 1);
}

TEST_F(KoravelReport, AnswersHelpAndVersion)
{
    const ProcessResult help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(Usage, 0), 0U);
    EXPECT_NE(help.out.find("--svg FILE"), std::string::npos);
    EXPECT_NE(help.out.find("--html FILE"), std::string::npos);

    const ProcessResult version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("koravel-report ") + koravel::ProjectVersion + "\n");
}

// Expects text that ends in a newline and searches from the character before it. For "ab\ncd\n",
// of 6 characters, the search starts at 4 and finds the newline at 2, so 6 - 2 - 2 = 2 characters
// from 3 on give "cd". With a single line nothing is found, and start + 1 wraps round to 0.
std::string lastLine(const std::string& text)
{
    const std::size_t start = text.rfind('\n', text.size() - 2);
    return text.substr(start + 1, text.size() - start - 2);
}

// After a pairing that is not the only one, the report says how many there are and with whom the
// hostess dances in how many, as --partners counts them; where the counter would take long, it
// says nothing more.
TEST_F(KoravelReport, EndsAPairingThatIsNotTheOnlyOneWithHowManyThereAre)
{
    // The partners listed are those that make a square with 1 (4, 9, 16 and 25). The report's
    // sentence leaves out 3 and 8, which occur in no pairing, while --partners lists them with 0.
    const std::string tally26 = "This pairing is one of 6: 1 dances with 15 in 3 of them and with 24 in 3.";
    for (const char* mode : {"", " --final"}) {
        const ProcessResult report = run(std::string("--range 26") + mode);
        EXPECT_EQ(lastLine(report.out), tally26) << mode;
    }
    EXPECT_EQ(run("--range 26 --partners").out,
        "1 dances with 3 in 0 of the 6 pairings\n1 dances with 8 in 0 of the 6 pairings\n"
        "1 dances with 15 in 3 of the 6 pairings\n1 dances with 24 in 3 of the 6 pairings\n");
    // Up to 38 the partner 35 joins in, as 1 + 35 = 36. The parts add up to the whole: 74 + 213 +
    // 20 + 30 + 92 = 429.
    EXPECT_EQ(lastLine(run("--range 38").out),
        "This pairing is one of 429: 1 dances with 3 in 74 of them, with 8 in "
        "213, with 15 in 20, with 24 in 30 and with 35 in 92.");
    // The last line is an ordinary pair, 14 squared, so no tally follows it.
    EXPECT_EQ(lastLine(run("--range 100").out), "100+96=196") << "100 numbers are not counted at once";
    const fs::path page = folder_.at("steps-26.html");
    EXPECT_EQ(run("--range 26 --html '" + page.string() + "'").status, 0);
    EXPECT_NE(contentOf(page).find("It is one of 6 pairings: she dances with 15 in 3 of them and with 24 in 3."),
        std::string::npos);
}

TEST_F(KoravelReport, WritesThePictureAndThePage)
{
    // The option, the name of the file to write, and how its content has to begin.
    const std::vector<std::tuple<std::string, std::string, std::string>> files = {
        {"--svg", "pairings.svg", "<?xml"},
        {"--html", "steps.html", "<!DOCTYPE html>"},
        {"--worksheet", "sheet.html", "<!DOCTYPE html>"},
    };
    for (const auto& [option, name, start] : files) {
        const fs::path file = folder_.at(name);
        const ProcessResult written = run(option + " '" + file.string() + "'");
        EXPECT_EQ(written.status, 0) << option;
        EXPECT_EQ(written.out, "") << option;
        EXPECT_EQ(contentOf(file).rfind(start, 0), 0U) << option;
        fs::remove(file);
        // With the output removed, anything still in the folder would be the program's own
        // leftover.
        EXPECT_TRUE(folder_.entries().empty()) << option << " leaves no temporary file";
    }
}

TEST_F(KoravelReport, RejectsABadCommandLineWithAHint)
{
    // The worksheet case is just over the limit: 10 to 61 holds 61 - 10 + 1 = 52 numbers.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--bogus", "koravel-report: unknown option '--bogus'\n"},
        {"extra", "koravel-report: unexpected argument 'extra'\n"},
        {"--svg", "koravel-report: option '--svg' needs a FILE\n"},
        {"--final --svg x.svg", "koravel-report: '--final' and '--svg' cannot be combined\n"},
        {"--range 10-61 --worksheet sheet.html",
            "koravel-report: a worksheet holds at most 50 numbers, not the 52 of 10 to 61\n"},
    };
    for (const auto& [arguments, problem] : cases) {
        const ProcessResult rejected = run(arguments);
        // Code 2 stands for a command line that is wrong in itself and comes with the usage text;
        // a failure in carrying out a valid one gives 1, without it.
        EXPECT_EQ(rejected.status, 2) << arguments;
        EXPECT_EQ(rejected.out, "") << arguments;
        EXPECT_EQ(rejected.err, problem + Usage) << arguments;
    }
    EXPECT_TRUE(folder_.entries().empty()) << "no file may be left behind";
}

// Its key would have no pairing to give.
TEST_F(KoravelReport, WritesNoWorksheetForARangeWithoutAPairing)
{
    // No pairing exists because 2 has no partner: it would need itself for 4 or 7 for 9, and the
    // range ends at 6.
    const ProcessResult refused = run("--range 6 --worksheet sheet.html");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "koravel-report: no worksheet for 1 to 6: no pairing of 1 to 6 exists\n");
    EXPECT_TRUE(folder_.entries().empty()) << "no file may be left behind";
}

TEST_F(KoravelReport, ReportsAFileItCannotWriteAsAFailureNotAUsageError)
{
    // A directory under the output's name, which the program must neither fill nor replace.
    fs::create_directory(folder_.at("taken.svg"));
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {folder_.at("missing") / "pairings.svg", "No such file or directory"},
        {folder_.at("taken.svg"), "not a regular file"},
        {"/dev/null", "not a regular file"},
    };
    for (const std::string option : {"--svg", "--html", "--worksheet"}) {
        for (const auto& [path, reason] : cases) {
            const ProcessResult failed = run(option + " '" + path.string() + "'");
            EXPECT_EQ(failed.status, 1) << option;
            EXPECT_EQ(failed.err, "koravel-report: cannot write '" + path.string() + "': " + reason + "\n");
        }
    }
    // After all nine runs the folder holds just the directory made above, so no temporary file was
    // left by a failed write.
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"taken.svg"});
    EXPECT_TRUE(fs::is_empty(folder_.at("taken.svg")));
    // Writing to a temporary file and renaming it over the target could turn the device into a
    // regular file; this shows that it did not.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(KoravelReport, EchoesControlCharactersEscaped)
{
    // Some literals below are split after a hex escape because it would otherwise take in the hex
    // digits that follow, such as the 2 of "2J".
    const std::string missing = folder_.at("missing").string();
    // Single quotes hand the control characters to the program as they are.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"'--bad\nkoravel-report: forged'",
            "koravel-report: unknown option '--bad\\nkoravel-report: forged'\n" + Usage},
        {"'\x1b[2Jcleared'", "koravel-report: unexpected argument '\\x1b[2Jcleared'\n" + Usage},
        {"--svg '" + missing + "/a\tb\rc\x7f.svg'",
            "koravel-report: cannot write '" + missing + "/a\\tb\\rc\\x7f.svg': No such file or directory\n"},
        // 8-bit CSI, the same in UTF-8, a right-to-left override, a lone byte that is no UTF-8.
        {"'\x9b"
         "2J'",
            "koravel-report: unexpected argument '\\x9b2J'\n" + Usage},
        {"'\xc2\x9b"
         "2J'",
            "koravel-report: unexpected argument '\\u009b2J'\n" + Usage},
        {"'abc\xe2\x80\xae"
         "def'",
            "koravel-report: unexpected argument 'abc\\u202edef'\n" + Usage},
        {"'\xed\xa0\x80\xff'", "koravel-report: unexpected argument '\\xed\\xa0\\x80\\xff'\n" + Usage},
        {"'\xce\xa9mega \xe6\x97\xa5\xe6\x9c\xac'",
            "koravel-report: unexpected argument '\xce\xa9mega \xe6\x97\xa5\xe6\x9c\xac'\n" + Usage},
    };
    for (const auto& [arguments, message] : cases)
        EXPECT_EQ(run(arguments).err, message) << arguments;
}

TEST_F(KoravelReport, FailsWhenStandardOutputCannotBeWritten)
{
    // The shell sends standard output to /dev/full, where each write fails for lack of space.
    // Buffered output may meet that error only when it is flushed, so the program has to check
    // after its last write as well.
    const ProcessResult full = run(">/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "koravel-report: cannot write to standard output\n");
}

}  // namespace
