// Every option of both command lines (koravel-report and koravel-count-mpi), each once: what it
// is called, the value it takes, the modes it belongs to and its help. Both programs parse their
// arguments, and write their usage line and the options of their help, from this one table.
#pragma once

#include "options/count_options.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace koravel {

enum class Program { Report, CountMpi };

// What a command line asks for: all of koravel-report's, of which koravel-count-mpi answers
// Count, Partners, Help and Version.
enum class Mode { Progress, Final, Verify, Svg, Html, Worksheet, Count, All, Partners, Help, Version };

// How an option takes a value: not at all, as the next argument or after "=", or only after "="
// (--all[=LIMIT], whose value may be left out).
enum class Takes { Nothing, Value, AttachedValue };

struct OptionRow {
    std::string_view name;  // "--threads"
    std::string_view value;  // "N", as the help shows it; empty for none
    Takes takes;
    std::string_view needs;  // a missing value, as told: "option '--threads' needs a number of threads"
    std::optional<Mode> selects;  // the mode an option of the modes chooses
    std::vector<Mode> meaningfulIn;  // for the others: the modes they mean something in, empty for any
    std::vector<Program> programs;  // the programs that take it
    std::string_view help;  // the lines of the help after the option and its value
};

// Every option, in the order of the usage line and the help.
extern const std::vector<OptionRow> OptionTable;

// At most this many pairings are listed by --all unless it is given a limit.
inline constexpr long long DefaultListLimit = 1000;

// The range, the count options, and what to do with them.
struct CommandLine : CountOptions {
    Mode mode = Mode::Progress;
    std::string outputPath;  // with Mode::Svg, Mode::Html and Mode::Worksheet
    long long listLimit = DefaultListLimit;  // with Mode::All
    bool stats = false;  // koravel-count-mpi's --stats
};

struct UsageError {
    std::string problem;  // one line, without the program's name
};

// The program's arguments, each option at most once and at most one mode; without one, the
// program's first mode (Progress for koravel-report, Count for koravel-count-mpi).
std::variant<CommandLine, UsageError> parseCommandLine(Program program, const std::vector<std::string>& arguments);

// "[--range [FIRST-]LAST] [--final | --verify | ...] [--threads N] ...", for a usage line.
std::string optionsSynopsis(Program program);

// "koravel-report" or "koravel-count-mpi".
std::string_view programName(Program program);

// Writes "koravel-report: LINE" and a newline to err, the line escaped as escapedForMessage
// escapes it (which leaves what it has escaped as it is), so that nothing in it can steer the
// terminal or end the line early.
void tell(std::ostream& err, Program program, std::string_view line);

// A line or more for each option: the option and its value, then its help from the 16th column,
// or after two blanks where they are longer.
std::string optionsHelp(Program program);

}  // namespace koravel
