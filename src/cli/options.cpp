// Parses the options: at most one mode, --svg and --html with their FILE and --range with its
// numbers as the next or an attached argument, --all with an attached limit.
#include "cli/options.h"

#include "search/range_search.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

namespace koravel {

const char* const UsageLine = "usage: koravel-report [--range [FIRST-]LAST] [--final | --verify | --svg FILE | "
                              "--html FILE | --count | --partners | --all[=LIMIT] | --help | --version] "
                              "[--threads N] [--memory SIZE] [--piece K/M] [--checkpoint FILE] [--resume FILE]";

const char* const HelpText
    = "usage: koravel-report [--range [FIRST-]LAST] [--final | --verify | --svg FILE | --html FILE | "
      "--count | --partners | --all[=LIMIT] | --help | --version] [--threads N] [--memory SIZE] [--piece K/M] "
      "[--checkpoint FILE] [--resume FILE]\n"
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
      "  --verify     check the final assignment against a count of all pairings (exhaustive up\n"
      "               to 32 numbers, the counter past that); exit status 0 when it is valid and\n"
      "               the only one, or one of many where the search says so; 1 otherwise\n"
      "  --svg FILE   draw the square-sum graph and the forced pairings of each pass into FILE,\n"
      "               replacing it whole (also --svg=FILE)\n"
      "  --html FILE  write a page that steps through the search pass by pass, with the graph at\n"
      "               each step beside the report, into FILE, replacing it whole (also --html=FILE)\n"
      "  --count      the number of all pairings\n"
      "  --partners   who can dance with the lowest number, and in how many pairings each\n"
      "  --all[=LIMIT]  every pairing, a line each, when there are at most LIMIT (1000)\n"
      "  --threads N  count with N threads (if not given, every core the process may run on)\n"
      "  --memory SIZE  stop the count with a clear line when its tables would pass SIZE\n"
      "               (8G if not given)\n"
      "  --piece K/M  count piece K of M (with --count or --partners); the counts of the M\n"
      "               pieces add up to the whole, for each partner too\n"
      "  --checkpoint FILE  save the count's states into FILE every 5 minutes and when it is\n"
      "               stopped (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGUSR1, SIGUSR2 or\n"
      "               SIGALRM, as a batch scheduler sends before a job's time runs out)\n"
      "  --resume FILE  go on with a count from its checkpoint, refused when it is damaged or\n"
      "               of another range or piece\n"
      "  --help       show this help\n"
      "  --version    show the version\n"
      "\n"
      "Exit status 1 means the verification failed, a count could not finish or save its\n"
      "checkpoint, or a file or standard output could not be written; 2 means the command line\n"
      "was not understood; 130 means one of the signals above stopped a count.\n";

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
    return option == "--svg" || option == "--html" || option == "--range" || option == "--threads"
        || option == "--memory" || option == "--piece" || option == "--checkpoint" || option == "--resume";
}

std::string needsValue(const std::string& option)
{
    const std::map<std::string, std::string, std::less<>> what = {{"--range", "a range of numbers"},
        {"--threads", "a number of threads"}, {"--memory", "a size such as 8G"}, {"--piece", "K/M"}};
    const auto named = what.find(option);
    return "option '" + option + "' needs " + (named != what.end() ? named->second : "a FILE");
}

std::optional<long long> wholeNumber(std::string_view text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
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

namespace {

// "8G", "512M", "100000K" or bytes.
std::optional<unsigned long long> sizeInBytes(std::string_view text)
{
    unsigned long long scale = 1;
    if (!text.empty()
        && std::string_view("KMGT").find(static_cast<char>(std::toupper(text.back()))) != std::string_view::npos) {
        scale = 1ULL << (10 * (std::string_view("KMGT").find(static_cast<char>(std::toupper(text.back()))) + 1));
        text.remove_suffix(1);
    }
    const auto number = wholeNumber(text);
    if (!number || *number < 1 || static_cast<unsigned long long>(*number) > ~0ULL / scale)
        return std::nullopt;
    return static_cast<unsigned long long>(*number) * scale;
}

std::optional<std::string> setCountOption(Options& options, const std::string& option, const std::string& value)
{
    if (option == "--threads") {
        const auto threads = wholeNumber(value);
        if (!threads || *threads < 1 || *threads > 1024)
            return "the threads of '--threads' must be a number from 1 to 1024, not " + quoted(value);
        options.threads = static_cast<unsigned>(*threads);
    } else if (option == "--memory") {
        const auto bytes = sizeInBytes(value);
        if (!bytes)
            return "the limit of '--memory' must be a size such as 8G or 512M, not " + quoted(value);
        options.memoryLimit = *bytes;
    } else {
        const auto slash = value.find('/');
        const auto index
            = slash == std::string::npos ? std::nullopt : wholeNumber(std::string_view(value).substr(0, slash));
        const auto of
            = slash == std::string::npos ? std::nullopt : wholeNumber(std::string_view(value).substr(slash + 1));
        if (!index || !of || *of < 1 || *of > 1000000 || *index < 1 || *index > *of)
            return "the piece of '--piece' must be K/M with 1 <= K <= M, not " + quoted(value);
        options.pieceIndex = static_cast<unsigned>(*index - 1);
        options.pieces = static_cast<unsigned>(*of);
    }
    return std::nullopt;
}

}  // namespace

std::variant<Range, std::string> parseRange(std::string_view text)
{
    const auto dash = text.find('-', 1);
    const auto first = dash == std::string_view::npos ? std::optional<long long>(1) : wholeNumber(text.substr(0, dash));
    const auto last = wholeNumber(dash == std::string_view::npos ? text : text.substr(dash + 1));
    const std::string shown = quoted(text);
    if (!first || !last)
        return "the range " + shown + " is not FIRST-LAST or LAST in whole numbers";
    if (*first < 0 || *last < 0)
        return "the range " + shown + " holds a negative number";
    if (*last < *first)
        return "the range " + shown + " ends before it begins";
    const std::string tooLarge
        = "the range " + shown + " is too large: at most " + std::to_string(MaxRangeCount) + " numbers, up to 100000";
    // Checked before the count of numbers is taken, which could pass the range of long long.
    if (*last > 100000)
        return tooLarge;
    const long long count = *last - *first + 1;
    if (count % 2 != 0)
        return "the range " + shown + " holds an odd count of numbers, " + std::to_string(count);
    if (count > MaxRangeCount)
        return tooLarge;
    return Range{static_cast<int>(*first), static_cast<int>(*last)};
}

namespace {

// A FILE that looks like an option is most likely one left out of its place.
std::string fileLooksLikeOption(const std::string& option, const std::string& value)
{
    return "the FILE of " + quoted(option) + " looks like an option, " + quoted(value) + "; write ./"
        + escapedForMessage(value) + " for a file of that name";
}

// The modes in which a count option means something: those that count, and --verify, whose
// check counts, for --threads and --memory.
std::optional<std::string> countOptionMisplaced(const std::string& option, Mode mode)
{
    if (option == "--checkpoint" || option == "--resume")
        return mode == Mode::Count ? std::nullopt
                                   : std::optional(quoted(option) + " means something only with '--count'");
    // --all lists whole pairings, which pieces of the count's states do not make.
    if (option == "--piece")
        return mode == Mode::Count || mode == Mode::Partners
            ? std::nullopt
            : std::optional(quoted(option) + " means something only with '--count' or '--partners'");
    const bool counting = mode == Mode::Count || mode == Mode::Partners || mode == Mode::All || mode == Mode::Verify;
    if (counting)
        return std::nullopt;
    return quoted(option) + " means something only with '--count', '--partners', '--all' or '--verify'";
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
            return UsageError{quoted(option) + " is given twice"};
        given.push_back(option);
        if (option == "--checkpoint" || option == "--resume") {
            if (value.starts_with("--"))
                return UsageError{fileLooksLikeOption(option, value)};
            (option == "--checkpoint" ? options.checkpointPath : options.resumePath) = value;
            countOptions.push_back(option);
            continue;
        }
        if (option == "--threads" || option == "--memory" || option == "--piece") {
            if (const auto problem = setCountOption(options, option, value))
                return UsageError{*problem};
            countOptions.push_back(option);
            continue;
        }
        if (option == "--range") {
            const auto range = parseRange(value);
            if (const auto* problem = std::get_if<std::string>(&range))
                return UsageError{*problem};
            options.range = std::get<Range>(range);
            options.rangeGiven = true;
            continue;
        }
        const auto mode = ModeOptions.find(option);
        if (mode == ModeOptions.end()) {
            return UsageError{
                option.starts_with("-") ? "unknown option " + quoted(option) : "unexpected argument " + quoted(option)};
        }
        if (!chosen.empty())
            return UsageError{quoted(chosen) + " and " + quoted(option) + " cannot be combined"};
        if (mode->second == Mode::All && attached) {
            const auto limit = wholeNumber(value);
            if (!limit || *limit < 1)
                return UsageError{"the limit of '--all' must be a whole number from 1, not " + quoted(value)};
            options.listLimit = *limit;
        }
        if ((mode->second == Mode::Svg || mode->second == Mode::Html) && value.starts_with("--"))
            return UsageError{fileLooksLikeOption(option, value)};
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
