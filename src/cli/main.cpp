// koravel-report: the pairing search on the command line.
#include "cli/count_commands.h"
#include "cli/options.h"
#include "files/atomic_file.h"
#include "render/pairing_graph_svg.h"
#include "render/worksheet.h"
#include "report/report.h"
#include "report/report_text.h"
#include "report/verification.h"
#include "search/pairing_search.h"
#include "search/range_search.h"
#include "settings/build_settings.h"
#include "web/page_report.h"
#include "web/steps_page_file.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <vector>

#ifdef _WIN32
#include "cli/console_text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

using namespace koravel;

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// The search clears its report before the first line, when there is nothing on stdout yet.
class StdoutReportList final : public ReportList {
public:
    void clear() override {}
    void append(const std::string& line) override { std::cout << line << '\n'; }
};

int usageError(const std::string& problem)
{
    tell(std::cerr, Program::Report, problem);
    std::cerr << usageLine() << '\n';
    return ExitUsage;
}

// The window's own search for its puzzle; the search of any range for another.
void search(const Options& options, SearchListener& listener, bool showProgress)
{
    if (options.rangeGiven)
        SearchRange(options.range.first, options.range.last, listener, showProgress);
    else
        SearchPairings(listener, showProgress);
}

Report record(const Options& options, bool showProgress)
{
    ReportRecorder recorder;
    search(options, recorder, showProgress);
    return recorder.report();
}

Report pageReportOf(const Options& options)
{
    return pageReport(options.range.first, options.range.last, !options.rangeGiven);
}

int printReport(const Options& options, bool showProgress)
{
    const Report report = record(options, showProgress);
    StdoutReportList lines;
    ReportWriter writer(lines);
    replay(report, writer);
    if (const auto tally = quickTallyOf(report))
        writer.tallied(*tally);
    return 0;
}

int verify(const Options& options)
{
    const Report report = record(options, false);
    if (report.last - report.first + 1 > MaxCountedNumber)
        return printVerdictByCount(options, report, std::cout, std::cerr);
    const Verdict verdict = verifyAssignment(report.finalListing, report.first, report.last, report.finding.only);
    std::cout << verdict.summary << '\n';
    return verdict.passed ? 0 : ExitFailure;
}

// Options are UTF-8 on every system; Windows names its files in UTF-16, Linux in bytes.
std::filesystem::path pathOf(const std::string& option)
{
#ifdef _WIN32
    return std::u8string(option.begin(), option.end());
#else
    return option;
#endif
}

int cannotWrite(const std::string& path, const std::string& failure)
{
    tell(std::cerr, Program::Report, "cannot write " + inQuotes(path) + ": " + failure);
    return ExitFailure;
}

// The target is checked before the content is made, so that a long piece of work does not end
// in the line it could have begun with.
int writeOutput(const std::string& path, const std::function<std::string()>& makeContent)
{
    if (const auto failure = checkWritable(pathOf(path)))
        return cannotWrite(path, *failure);
    const WriteOutcome outcome = writeFileAtomically(pathOf(path), makeContent());
    if (outcome.failure)
        return cannotWrite(path, *outcome.failure);
    for (const std::string& warning : outcome.warnings)
        tell(std::cerr, Program::Report, "warning: " + warning);
    return 0;
}

// "no pairing ...", for a sentence that goes on after a colon.
std::string lowercaseFirst(std::string text)
{
    if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z')
        text.front() = static_cast<char>(text.front() - 'A' + 'a');
    return text;
}

// The page opened in play; refused where its numbers are too many for a worksheet, or have no
// pairing for its key.
int writeWorksheet(const Options& options)
{
    const auto [first, last] = options.range;
    if (!fitsAWorksheet(first, last)) {
        return usageError("a worksheet holds at most " + std::to_string(WorksheetNumbersAtMost) + " numbers, not the "
            + std::to_string(last - first + 1) + " of " + std::to_string(first) + " to " + std::to_string(last));
    }
    // At most 50 numbers: their search and tally take moments.
    const Report report = pageReportOf(options);
    if (!report.paired) {
        tell(std::cerr, Program::Report,
            "no worksheet for " + rangeName(report) + ": " + lowercaseFirst(noPairingLine(first, last)));
        return ExitFailure;
    }
    return writeOutput(options.outputPath, [&] { return renderStepsPage(report, PageOpens::InPlay); });
}

int run(const Options& options)
{
    switch (options.mode) {
    case Mode::Progress: return printReport(options, true);
    case Mode::Final: return printReport(options, false);
    case Mode::Verify: return verify(options);
    case Mode::Svg: return writeOutput(options.outputPath, [&] { return renderPairingGraph(record(options, true)); });
    case Mode::Html: return writeOutput(options.outputPath, [&] { return renderStepsPage(pageReportOf(options)); });
    case Mode::Worksheet: return writeWorksheet(options);
    case Mode::Count: return printCount(options, std::cout, std::cerr);
    case Mode::Partners: return printPartners(options, std::cout, std::cerr);
    case Mode::All: return printAllPairings(options, std::cout, std::cerr);
    case Mode::Help: std::cout << helpText(); return 0;
    case Mode::Version: std::cout << "koravel-report " << ProjectVersion << '\n'; return 0;
    }
    return ExitFailure;
}

#ifdef _WIN32
// The command line as the user typed it, read in UTF-16 and made UTF-8, so that every file name
// reaches the program as it is; nothing when it holds what is not Unicode (a lone surrogate).
std::optional<std::vector<std::string>> argumentsOf(int, char*[])
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        const int length
            = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide[i], -1, nullptr, 0, nullptr, nullptr);
        if (length <= 0) {
            LocalFree(wide);
            return std::nullopt;
        }
        std::string argument(static_cast<std::size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), length, nullptr, nullptr);
        argument.pop_back();
        arguments.push_back(std::move(argument));
    }
    LocalFree(wide);
    return arguments;
}
#else
std::optional<std::vector<std::string>> argumentsOf(int argc, char* argv[])
{
    return std::vector<std::string>(argv + 1, argv + argc);
}
#endif

}  // namespace

int main(int argc, char* argv[])
{
#ifdef _WIN32
    // Lines end in \n alone on both streams, byte for byte as on Linux, not in the \r\n of text
    // mode; a console shows them in any script.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const koravel::ConsoleText consoleOut(STD_OUTPUT_HANDLE, std::cout);
    const koravel::ConsoleText consoleErr(STD_ERROR_HANDLE, std::cerr);
#endif
    const auto arguments = argumentsOf(argc, argv);
    if (!arguments)
        return usageError("an argument is not valid Unicode");
    const auto parsed = koravel::parseOptions(*arguments);
    if (const auto* error = std::get_if<koravel::UsageError>(&parsed))
        return usageError(error->problem);
    int status = ExitFailure;
    try {
        status = run(std::get<koravel::Options>(parsed));
    } catch (const std::bad_alloc&) {
        // A file is written whole or not at all, so nothing of it is left.
        std::cout.flush();
        tell(std::cerr, Program::Report, "not enough memory to finish; no file was written");
        return ExitFailure;
    }
    std::cout.flush();
    if (!std::cout) {
        tell(std::cerr, Program::Report, "cannot write to standard output");
        return ExitFailure;
    }
    return status;
}
