// Parses the options: at most one mode, --svg with its FILE as the next or an attached argument.
#include "options.h"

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
      "  --svg FILE   draw the square-sum graph and the forced pairings of each pass into FILE\n"
      "  --help       show this help\n"
      "  --version    show the version\n"
      "\n"
      "Exit status 2 means the command line was not understood.\n";

namespace {

const std::map<std::string, Mode, std::less<>> ModeOptions = {
    {"--final", Mode::Final},
    {"--verify", Mode::Verify},
    {"--svg", Mode::Svg},
    {"--help", Mode::Help},
    {"--version", Mode::Version},
};

constexpr std::string_view SvgWithValue = "--svg=";

}  // namespace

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
                option.starts_with("-") ? "unknown option '" + option + "'" : "unexpected argument '" + option + "'"};
        }
        if (!chosen.empty())
            return UsageError{"'" + chosen + "' and '" + option + "' cannot be combined"};
        if (mode->second == Mode::Svg && value.empty())
            return UsageError{"option '--svg' needs a FILE"};
        chosen = option;
        options.mode = mode->second;
        options.svgPath = value;
    }
    return options;
}

}  // namespace koravel
