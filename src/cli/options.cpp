// Parses the options: at most one mode, --svg and --html with their FILE and the count options
// with their values as the next or an attached argument, --all with an attached limit.
#include "cli/options.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace koravel {

std::string usageLine()
{
    return "usage: koravel-report [--range [FIRST-]LAST] [--final | --verify | --svg FILE | --html FILE | --count | "
           "--partners | --all[=LIMIT] | --help | --version] "
        + countOptionsUsage(false);
}

std::string helpText()
{
    return usageLine()
        + "\n"
          "\n"
          "Pairs the hostess (1) and her guests (2 to 18) into couples whose sums are perfect squares,\n"
          "by passes of forced-pairing elimination, and prints the report line by line.\n"
          "\n"
          "  --range [FIRST-]LAST  pair FIRST (1 if not given, 0 or more) to LAST instead, an even\n"
          "               count of at most 1000 numbers (also --range=...); where nothing is forced,\n"
          "               the report tries a couple only where the rest can still be paired, and rules\n"
          "               out the others before it, each with the reason\n"
          "  (no option)  the report with every pass, candidate couple and forced pairing\n"
          "  --final      the report without progress: the final assignment only\n"
          "  --verify     check the report's word against a count of all pairings of the range\n"
          "               (exhaustive up to 32 numbers, the counter past that), in one line; exit\n"
          "               status 0 when it holds: the pairing is valid and the only one, or one of\n"
          "               many, as the report says, or there is none where the count finds none;\n"
          "               1 when it does not, or the count cannot finish\n"
          "  --svg FILE   draw the square-sum graph and the forced pairings of each pass into FILE,\n"
          "               replacing it whole (also --svg=FILE)\n"
          "  --html FILE  write a page that steps through the search pass by pass, with the graph at\n"
          "               each step beside the report, into FILE, replacing it whole (also --html=FILE)\n"
          "  --count      the number of all pairings\n"
          "  --partners   who can dance with the lowest number, and in how many pairings each\n"
          "  --all[=LIMIT]  every pairing, a line each, when there are at most LIMIT (1000)\n"
        + countOptionsHelp(false)
        + "  --help       show this help\n"
          "  --version    show the version\n"
          "\n"
          "Exit status 1 means the verification failed, a count could not finish or save its\n"
          "checkpoint, or a file or standard output could not be written; 2 means the command line\n"
#ifdef _WIN32
          "was not understood; 130 means Ctrl+C or Ctrl+Break stopped a count.\n";
#else
          "was not understood; 130 means one of the signals above stopped a count.\n";
#endif
}

namespace {

const std::map<std::string, Mode, std::less<>> ModeOptions = {
    {"--final", Mode::Final},
    {"--verify", Mode::Verify},
    {"--svg", Mode::Svg},
    {"--html", Mode::Html},
    {"--count", Mode::Count},
    {"--partners", Mode::Partners},
    {"--all", Mode::All},
    {"--help", Mode::Help},
    {"--version", Mode::Version},
};

// The options that take a value, as the next argument or after "=".
bool takesValue(std::string_view option)
{
    return option == "--svg" || option == "--html" || countOption(option) != nullptr;
}

std::string needsValue(const std::string& option)
{
    const CountOption* counting = countOption(option);
    return "option '" + option + "' needs " + (counting != nullptr ? counting->needs : "a FILE");
}

// The modes in which a count option means something: those that count, and --verify, whose
// check counts, for --threads and --memory.
std::optional<std::string> countOptionMisplaced(const std::string& option, Mode mode)
{
    if (option == "--checkpoint" || option == "--resume")
        return mode == Mode::Count ? std::nullopt
                                   : std::optional(inQuotes(option) + " means something only with '--count'");
    // --all lists whole pairings, which pieces of the count's states do not make.
    if (option == "--piece")
        return mode == Mode::Count || mode == Mode::Partners
            ? std::nullopt
            : std::optional(inQuotes(option) + " means something only with '--count' or '--partners'");
    const bool counting = mode == Mode::Count || mode == Mode::Partners || mode == Mode::All || mode == Mode::Verify;
    if (counting)
        return std::nullopt;
    return inQuotes(option) + " means something only with '--count', '--partners', '--all' or '--verify'";
}

}  // namespace

std::variant<Options, UsageError> parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    std::string chosen;
    std::vector<std::string> given;
    std::vector<std::string> countOptions;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::string value;
        bool attached = false;
        const auto equals = option.find('=');
        if (equals != std::string::npos
            && (takesValue(std::string_view(option).substr(0, equals)) || option.starts_with("--all="))) {
            value = option.substr(equals + 1);
            option.resize(equals);
            attached = true;
        } else if (takesValue(option)) {
            if (i + 1 == arguments.size())
                return UsageError{needsValue(option)};
            value = arguments[++i];
        }
        if (takesValue(option) && value.empty())
            return UsageError{needsValue(option)};
        if (option.starts_with("--") && std::find(given.begin(), given.end(), option) != given.end())
            return UsageError{inQuotes(option) + " is given twice"};
        given.push_back(option);
        if (countOption(option) != nullptr) {
            if (const auto problem = setCountOption(options, option, value))
                return UsageError{*problem};
            if (option != "--range")
                countOptions.push_back(option);
            continue;
        }
        const auto mode = ModeOptions.find(option);
        if (mode == ModeOptions.end()) {
            return UsageError{option.starts_with("-") ? "unknown option " + inQuotes(option)
                                                      : "unexpected argument " + inQuotes(option)};
        }
        if (!chosen.empty())
            return UsageError{inQuotes(chosen) + " and " + inQuotes(option) + " cannot be combined"};
        if (mode->second == Mode::All && attached) {
            const auto limit = wholeNumber(value);
            if (!limit || *limit < 1)
                return UsageError{"the limit of '--all' must be a whole number from 1, not " + inQuotes(value)};
            options.listLimit = *limit;
        }
        if (mode->second == Mode::Svg || mode->second == Mode::Html) {
            if (auto problem = fileLooksLikeOption(option, value))
                return UsageError{std::move(*problem)};
        }
        chosen = option;
        options.mode = mode->second;
        if (mode->second == Mode::Svg || mode->second == Mode::Html)
            options.outputPath = value;
    }
    for (const std::string& option : countOptions) {
        if (const auto problem = countOptionMisplaced(option, options.mode))
            return UsageError{*problem};
    }
    return options;
}

}  // namespace koravel
