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

std::string hexEscape(const char* pattern, char32_t code)
{
    char escape[12];
    std::snprintf(escape, sizeof escape, pattern, static_cast<unsigned>(code));
    return escape;
}

std::string controlEscape(char c)
{
    switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return hexEscape("\\x%02x", static_cast<unsigned char>(c));
    }
}

// The length of the well-formed UTF-8 sequence that text starts with, 0 for none: overlong
// forms, surrogates and code points past U+10FFFF are not UTF-8.
std::size_t utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t index) {
        return static_cast<unsigned char>(text[index]);
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2
        : lead >= 0xE0 && lead <= 0xEF                      ? 3
        : lead >= 0xF0 && lead <= 0xF4                      ? 4
                                                            : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    }
    const unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90)
        || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

char32_t decodedUtf8(std::string_view sequence)
{
    const auto lead = static_cast<unsigned char>(sequence[0]);
    char32_t code = lead & (0x7F >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i)
        code = (code << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return code;
}

// C1 controls, and the marks and embeddings that reorder text on a terminal.
bool isControlOrBidi(char32_t code)
{
    return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F
        || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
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
    for (std::size_t at = 0; at < argument.size();) {
        const std::size_t length = utf8SequenceLength(argument.substr(at));
        const auto byte = static_cast<unsigned char>(argument[at]);
        if (length == 0) {
            shown += hexEscape("\\x%02x", byte);  // not UTF-8
        } else if (length == 1) {
            shown += byte < 0x20 || byte == 0x7f ? controlEscape(argument[at]) : std::string(1, argument[at]);
        } else {
            const char32_t code = decodedUtf8(argument.substr(at, length));
            shown += isControlOrBidi(code) ? hexEscape("\\u%04x", code) : std::string(argument.substr(at, length));
        }
        at += length == 0 ? 1 : length;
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
