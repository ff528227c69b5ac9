// koravel-report: the pairing search on the command line.
#include "atomic_file.h"
#include "build_settings.h"
#include "options.h"
#include "pairing_graph_svg.h"
#include "pairing_search.h"
#include "report.h"
#include "report_text.h"
#include "steps_page.h"
#include "verification.h"

#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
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
    std::cerr << "koravel-report: " << problem << '\n' << UsageLine << '\n';
    return ExitUsage;
}

int printReport(bool showProgress)
{
    StdoutReportList lines;
    ReportWriter writer(lines);
    SearchPairings(writer, showProgress);
    return 0;
}

int verify()
{
    const Verdict verdict = verifyAssignment(recordSearch(false).finalListing, MaxNumber);
    std::cout << verdict.summary << '\n';
    return verdict.passed ? 0 : ExitFailure;
}

int writeOutput(const std::string& path, const std::string& content)
{
    const WriteOutcome outcome = writeFileAtomically(path, content);
    if (outcome.failure) {
        std::cerr << "koravel-report: cannot write '" << escapedForMessage(path)
                  << "': " << escapedForMessage(*outcome.failure) << '\n';
        return ExitFailure;
    }
    for (const std::string& warning : outcome.warnings)
        std::cerr << "koravel-report: warning: " << escapedForMessage(warning) << '\n';
    return 0;
}

int run(const Options& options)
{
    switch (options.mode) {
    case Mode::Progress: return printReport(true);
    case Mode::Final: return printReport(false);
    case Mode::Verify: return verify();
    case Mode::Svg: return writeOutput(options.outputPath, renderPairingGraph(recordSearch(true)));
    case Mode::Html: return writeOutput(options.outputPath, renderStepsPage(recordSearch(true)));
    case Mode::Help: std::cout << HelpText; return 0;
    case Mode::Version: std::cout << "koravel-report " << ProjectVersion << '\n'; return 0;
    }
    return ExitFailure;
}

}  // namespace

int main(int argc, char* argv[])
{
#ifdef _WIN32
    // Lines end in \n alone, byte for byte as on Linux, not in the \r\n of text mode.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const auto parsed = koravel::parseOptions({argv + 1, argv + argc});
    if (const auto* error = std::get_if<koravel::UsageError>(&parsed))
        return usageError(error->problem);
    const int status = run(std::get<koravel::Options>(parsed));
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "koravel-report: cannot write to standard output\n";
        return ExitFailure;
    }
    return status;
}
