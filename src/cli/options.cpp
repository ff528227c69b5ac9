// koravel-report's command line: its options are the table's; the help adds what the program
// does and what its exit status means.
#include "cli/options.h"

namespace koravel {

// Adds no newline after the synopsis, so a caller that prints more supplies its own, as helpText()
// does.
std::string usageLine()
{
    return "usage: koravel-report " + optionsSynopsis(Program::Report);
}

// The order matters: outside Windows the last sentence speaks of "the signals above", which this
// prose never names, so the text from optionsHelp() has to stand before it. Each branch of the
// #ifdef ends the same string expression, so both need the closing semicolon.
std::string helpText()
{
    return usageLine()
        + "\n"
          "\n"
          "Pairs the hostess (1) and her guests (2 to 18) into couples whose sums are perfect squares,\n"
          "by passes of forced-pairing elimination, and prints the report line by line: with no\n"
          "option, every pass, candidate couple and forced pairing. Where nothing is forced in a\n"
          "--range, the report tries a couple only where the rest can still be paired, and rules out\n"
          "the others before it, each with the reason.\n"
          "\n"
        + optionsHelp(Program::Report)
        + "\n"
          "Exit status 1 means the verification failed, a count could not finish or save its\n"
          "checkpoint, or a file or standard output could not be written; 2 means the command line\n"
#ifdef _WIN32
          "was not understood; 130 means Ctrl+C or Ctrl+Break stopped a count.\n";
#else
          "was not understood; 130 means one of the signals above stopped a count.\n";
#endif
}

// Options is an alias of CommandLine, so the shared parser's result, options or a UsageError,
// passes through unconverted.
std::variant<Options, UsageError> parseOptions(const std::vector<std::string>& arguments)
{
    return parseCommandLine(Program::Report, arguments);
}

}  // namespace koravel
