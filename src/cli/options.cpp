// Parses the options: at most one mode, --svg and --html with their FILE as the next or an
// attached argument.
#include "options.h"

#include <cstdio>
#include <map>

namespace koravel {

const char* const UsageLine
    = "usage: koravel-report [--final | --verify | --svg FILE | --html FILE | --help | --version]";

const char* const HelpText
    = "usage: koravel-report [--final | --verify | --svg FILE | --html FILE | --help | --version]\n"
      "\n"
      "Pairs the hostess (1) and her guests (2 to 18) into couples whose sums are perfect squares,\n"
      "by passes of forced-pairing elimination, and prints the report line by line.\n"
      "\n"
      "  (no option)  the report with every pass, candidate couple and forced pairing\n"
      "  --final      the report without progress: the final assignment only\n"
      "  --verify     check the final assignment against an exhaustive count of all pairings;\n"
      "               exit status 0 when it is valid and the only one, 1 otherwise\n"
      "  --svg FILE   draw the square-sum graph and the forced pairings of each pass into FILE,\n"
      "               replacing it whole (also --svg=FILE)\n"
      "  --html FILE  write a page that steps through the search pass by pass, with the graph at\n"
      "               each step beside the report, into FILE, replacing it whole (also --html=FILE)\n"
      "  --help       show this help\n"
      "  --version    show the version\n"
      "\n"
      "Exit status 1 means the verification failed or a file or standard output could not be\n"
      "written; 2 means the command line was not understood.\n";

namespace {

const std::map<std::string, Mode, std::less<>> ModeOptions = {
    {"--final", Mode::Final},
    {"--verify", Mode::Verify},
    {"--svg", Mode::Svg},
    {"--html", Mode::Html},
    {"--help", Mode::Help},
    {"--version", Mode::Version},
};

bool takesFile(std::string_view option)
{
    return option == "--svg" || option == "--html";
}

std::string needsFile(const std::string& option)
{
    return "option '" + option + "' needs a FILE";
}

std::string quoted(std::string_view argument)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of + here.
    std::string shown = "'";
    shown += escapedForMessage(argument);
    shown += '\'';
    return shown;
}

}  // namespace

std::string escapedForMessage(std::string_view argument)
{
    std::string shown;
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        case '\t': shown += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7f) {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02x", byte);
                shown += escape;
            } else {
                shown += c;
            }
        }
    }
    return shown;
}

std::variant<Options, UsageError> parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    std::string chosen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::string value;
        const auto equals = option.find('=');
        if (equals != std::string::npos && takesFile(std::string_view(option).substr(0, equals))) {
            value = option.substr(equals + 1);
            option.resize(equals);
        } else if (takesFile(option)) {
            if (i + 1 == arguments.size())
                return UsageError{needsFile(option)};
            value = arguments[++i];
        }
        const auto mode = ModeOptions.find(option);
        if (mode == ModeOptions.end()) {
            return UsageError{
                option.starts_with("-") ? "unknown option " + quoted(option) : "unexpected argument " + quoted(option)};
        }
        if (!chosen.empty())
            return UsageError{quoted(chosen) + " and " + quoted(option) + " cannot be combined"};
        if (takesFile(option) && value.empty())
            return UsageError{needsFile(option)};
        chosen = option;
        options.mode = mode->second;
        options.outputPath = value;
    }
    return options;
}

}  // namespace koravel
