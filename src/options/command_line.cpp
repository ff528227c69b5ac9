#include "options/command_line.h"

#include <algorithm>
#include <utility>

namespace koravel {

namespace {

constexpr auto Both = {Program::Report, Program::CountMpi};
constexpr auto ReportOnly = {Program::Report};
constexpr auto CountMpiOnly = {Program::CountMpi};

// The modes that count: --threads and --memory tell --verify's check how to count too.
constexpr auto Counting = {Mode::Count, Mode::Partners, Mode::All, Mode::Verify};

}  // namespace

const std::vector<OptionRow> OptionTable = {
    {"--range", "[FIRST-]LAST", Takes::Value, "a range of numbers", {}, {}, Both,
        "pair FIRST (1 if not given, 0 or more) to LAST instead, an even\n"
        "count of at most 1000 numbers (also --range=...)"},
    {"--final", "", Takes::Nothing, "", Mode::Final, {}, ReportOnly,
        "the report without progress: the final assignment only"},
    {"--verify", "", Takes::Nothing, "", Mode::Verify, {}, ReportOnly,
        "check the report's word against a count of all pairings of the range\n"
        "(exhaustive up to 32 numbers, the counter past that), in one line; exit\n"
        "status 0 when it holds: the pairing is valid and the only one, or one of\n"
        "many, as the report says, or there is none where the count finds none;\n"
        "1 when it does not, or the count cannot finish"},
    {"--svg", "FILE", Takes::Value, "a FILE", Mode::Svg, {}, ReportOnly,
        "draw the square-sum graph and the forced pairings of each pass into FILE,\n"
        "replacing it whole (also --svg=FILE)"},
    {"--html", "FILE", Takes::Value, "a FILE", Mode::Html, {}, ReportOnly,
        "write a page that steps through the search pass by pass, with the graph at\n"
        "each step beside the report, into FILE, replacing it whole (also --html=FILE)"},
    {"--worksheet", "FILE", Takes::Value, "a FILE", Mode::Worksheet, {}, ReportOnly,
        "the same page for a class, into FILE: it opens with the numbers to pair,\n"
        "and prints as a worksheet and its key (at most 50 numbers; also\n"
        "--worksheet=FILE)"},
    {"--count", "", Takes::Nothing, "", Mode::Count, {}, Both, "the number of all pairings"},
    {"--partners", "", Takes::Nothing, "", Mode::Partners, {}, Both,
        "who can dance with the lowest number, and in how many pairings each"},
    {"--all", "LIMIT", Takes::AttachedValue, "", Mode::All, {}, ReportOnly,
        "every pairing, a line each, when there are at most LIMIT (1000)"},
    {"--stats", "", Takes::Nothing, "", std::nullopt, {Mode::Count, Mode::Partners}, CountMpiOnly,
        "after the answer, the ranks, threads, width and the largest peak of a rank"},
    {"--threads", "N", Takes::Value, "a number of threads", std::nullopt, Counting, Both,
        "count with N threads (if not given, every core the process may run\n"
        "on)"},
    {"--memory", "SIZE", Takes::Value, "a size such as 8G", std::nullopt, Counting, Both,
        "stop the count with a clear line when its tables would pass SIZE (8G\n"
        "if not given)"},
    // --all lists whole pairings, which pieces of the count's states do not make.
    {"--piece", "K/M", Takes::Value, "K/M", std::nullopt, {Mode::Count, Mode::Partners}, Both,
        "count piece K of M (with --count or --partners); the counts of the M\n"
        "pieces add up to the whole, for each partner too"},
    {"--checkpoint", "FILE", Takes::Value, "a FILE", std::nullopt, {Mode::Count}, Both,
        "with --count, save the count's states into FILE every 5 minutes and\n"
#ifdef _WIN32
        "when it is stopped (Ctrl+C or Ctrl+Break)"},
#else
        "when it is stopped (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGUSR1,\n"
        "SIGUSR2 or SIGALRM, as a batch scheduler sends before a job's time runs\n"
        "out)"},
#endif
    {"--resume", "FILE", Takes::Value, "a FILE", std::nullopt, {Mode::Count}, Both,
        "with --count, go on from its checkpoint, refused when it is damaged or\n"
        "of another range or piece"},
    {"--help", "", Takes::Nothing, "", Mode::Help, {}, Both, "show this help"},
    {"--version", "", Takes::Nothing, "", Mode::Version, {}, Both, "show the version"},
};

namespace {

bool takenBy(const OptionRow& row, Program program)
{
    return std::find(row.programs.begin(), row.programs.end(), program) != row.programs.end();
}

const OptionRow* rowNamed(Program program, std::string_view name)
{
    const auto found = std::find_if(OptionTable.begin(), OptionTable.end(),
        [&](const OptionRow& row) { return row.name == name && takenBy(row, program); });
    return found == OptionTable.end() ? nullptr : &*found;
}

const OptionRow* rowSelecting(Program program, Mode mode)
{
    const auto found = std::find_if(OptionTable.begin(), OptionTable.end(),
        [&](const OptionRow& row) { return row.selects == mode && takenBy(row, program); });
    return found == OptionTable.end() ? nullptr : &*found;
}

std::string needsValue(const OptionRow& row)
{
    return "option '" + std::string(row.name) + "' needs " + std::string(row.needs);
}

// "'--count', '--partners' or '--all'": the options of the modes in which the row means
// something, as far as the program has them.
std::string modesNamed(Program program, const OptionRow& row)
{
    std::vector<std::string> names;
    for (const Mode mode : row.meaningfulIn) {
        if (const OptionRow* selecting = rowSelecting(program, mode))
            names.push_back(inQuotes(selecting->name));
    }
    std::string named;
    for (std::size_t i = 0; i < names.size(); ++i)
        named += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return named;
}

std::optional<std::string> misplaced(Program program, const OptionRow& row, Mode mode)
{
    if (row.meaningfulIn.empty()
        || std::find(row.meaningfulIn.begin(), row.meaningfulIn.end(), mode) != row.meaningfulIn.end())
        return std::nullopt;
    return inQuotes(row.name) + " means something only with " + modesNamed(program, row);
}

std::optional<std::string> chooseMode(CommandLine& line, const OptionRow& row, bool attached, const std::string& value)
{
    if (row.selects == Mode::All && attached) {
        const auto limit = wholeNumber(value);
        if (!limit || *limit < 1)
            return "the limit of '--all' must be a whole number from 1, not " + inQuotes(value);
        line.listLimit = *limit;
    }
    if (row.selects == Mode::Svg || row.selects == Mode::Html || row.selects == Mode::Worksheet) {
        if (auto problem = fileLooksLikeOption(row.name, value))
            return problem;
        line.outputPath = value;
    }
    line.mode = *row.selects;
    return std::nullopt;
}

// The option, its value, and the row it has in the table, if any, for the argument at `at`,
// which moves past a value given as the next argument.
struct Given {
    std::string option;
    std::string value;
    bool attached = false;
    const OptionRow* row = nullptr;
};

std::variant<Given, UsageError> nextOption(Program program, const std::vector<std::string>& arguments, std::size_t& at)
{
    Given given{arguments[at], "", false, nullptr};
    const auto equals = given.option.find('=');
    if (equals != std::string::npos) {
        const OptionRow* row = rowNamed(program, std::string_view(given.option).substr(0, equals));
        if (row != nullptr && row->takes != Takes::Nothing) {
            given = {given.option.substr(0, equals), given.option.substr(equals + 1), true, row};
        }
    }
    if (given.row == nullptr)
        given.row = rowNamed(program, given.option);
    if (given.row != nullptr && given.row->takes == Takes::Value) {
        if (!given.attached) {
            if (at + 1 == arguments.size())
                return UsageError{needsValue(*given.row)};
            given.value = arguments[++at];
        }
        if (given.value.empty())
            return UsageError{needsValue(*given.row)};
    }
    return given;
}

std::string shownWithValue(const OptionRow& row)
{
    const std::string name(row.name);
    switch (row.takes) {
    case Takes::Nothing: return name;
    case Takes::Value: return name + " " + std::string(row.value);
    case Takes::AttachedValue: return name + "[=" + std::string(row.value) + "]";
    }
    return name;
}

}  // namespace

std::variant<CommandLine, UsageError> parseCommandLine(Program program, const std::vector<std::string>& arguments)
{
    CommandLine line;
    line.mode = program == Program::Report ? Mode::Progress : Mode::Count;
    std::string chosen;
    std::vector<std::string> seen;
    std::vector<const OptionRow*> modeBound;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        auto next = nextOption(program, arguments, at);
        if (auto* error = std::get_if<UsageError>(&next))
            return std::move(*error);
        const Given& given = std::get<Given>(next);
        if (given.row == nullptr) {
            return UsageError{given.option.starts_with("-") ? "unknown option " + inQuotes(given.option)
                                                            : "unexpected argument " + inQuotes(given.option)};
        }
        if (std::find(seen.begin(), seen.end(), given.option) != seen.end())
            return UsageError{inQuotes(given.option) + " is given twice"};
        seen.push_back(given.option);
        if (given.row->selects) {
            if (!chosen.empty())
                return UsageError{inQuotes(chosen) + " and " + inQuotes(given.option) + " cannot be combined"};
            if (auto problem = chooseMode(line, *given.row, given.attached, given.value))
                return UsageError{std::move(*problem)};
            chosen = given.option;
            continue;
        }
        if (given.row->name == "--stats") {
            line.stats = true;
        } else if (auto problem = setCountOption(line, given.option, given.value)) {
            return UsageError{std::move(*problem)};
        }
        modeBound.push_back(given.row);
    }
    for (const OptionRow* row : modeBound) {
        if (auto problem = misplaced(program, *row, line.mode))
            return UsageError{std::move(*problem)};
    }
    return line;
}

std::string optionsSynopsis(Program program)
{
    std::vector<std::string> pieces;
    std::optional<std::size_t> modesAt;  // the modes, one of which may be given, where the first stands
    std::string modes;
    for (const OptionRow& row : OptionTable) {
        if (!takenBy(row, program))
            continue;
        if (!row.selects) {
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of + here.
            std::string piece = "[";
            piece += shownWithValue(row);
            piece += ']';
            pieces.push_back(std::move(piece));
            continue;
        }
        if (!modesAt) {
            modesAt = pieces.size();
            pieces.emplace_back();
        }
        modes += (modes.empty() ? "" : " | ") + shownWithValue(row);
    }
    if (modesAt)
        pieces[*modesAt] = '[' + modes + ']';
    std::string synopsis;
    for (const std::string& piece : pieces)
        synopsis += (synopsis.empty() ? "" : " ") + piece;
    return synopsis;
}

std::string_view programName(Program program)
{
    return program == Program::Report ? "koravel-report" : "koravel-count-mpi";
}

void tell(std::ostream& err, Program program, std::string_view line)
{
    err << programName(program) << ": " << escapedForMessage(line) << '\n';
}

std::string optionsHelp(Program program)
{
    constexpr std::size_t HelpColumn = 15;
    std::string help;
    for (const OptionRow& row : OptionTable) {
        if (!takenBy(row, program))
            continue;
        const std::string named = "  " + shownWithValue(row);
        std::string_view lines = row.help;
        for (bool first = true; !lines.empty(); first = false) {
            const std::size_t end = std::min(lines.find('\n'), lines.size());
            if (first)
                help += named.size() + 2 <= HelpColumn ? named + std::string(HelpColumn - named.size(), ' ')
                                                       : named + "  ";
            else
                help += std::string(HelpColumn, ' ');
            help += std::string(lines.substr(0, end)) + "\n";
            lines.remove_prefix(std::min(end + 1, lines.size()));
        }
    }
    return help;
}

}  // namespace koravel
