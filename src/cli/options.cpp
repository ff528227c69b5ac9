// Parses the options: at most one mode, --svg with its FILE as the next or an attached argument.
#include "options.h"

#include <cstdio>
#include <map>

namespace koravel {

const char* const UsageLine = "usage: koravel-report [--final | --verify | --svg FILE | --help | --version]";

const char* const HelpText
    = "usage: koravel-report [--final | --verify | --svg FILE | --help | --version]\n"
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
    {"--help", Mode::Help},
    {"--version", Mode::Version},
};

constexpr std::string_view SvgWithValue = "--svg=";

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
        if (option.starts_with(SvgWithValue)) {
            value = option.substr(SvgWithValue.size());
            option = "--svg";
        } else if (option == "--svg") {
            if (i + 1 == arguments.size())
                return UsageError{"option '--svg' needs a FILE"};
            value = arguments[++i];
        }
        const auto mode = ModeOptions.find(option);
        if (mode == ModeOptions.end()) {
            return UsageError{
                option.starts_with("-") ? "unknown option " + quoted(option) : "unexpected argument " + quoted(option)};
        }
        if (!chosen.empty())
            return UsageError{quoted(chosen) + " and " + quoted(option) + " cannot be combined"};
        if (mode->second == Mode::Svg && value.empty())
            return UsageError{"option '--svg' needs a FILE"};
        chosen = option;
        options.mode = mode->second;
        options.svgPath = value;
    }
    return options;
}

}  // namespace koravel
