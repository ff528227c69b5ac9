// The files of a count that can go on after its job's end: the checkpoint it goes on from, read
// only where it is a regular file, and the one it saves into, checked before the count starts and
// written whole, so that a job ended while it writes leaves the checkpoint before.
#pragma once

#include "count/pairing_count.h"
#include "files/file_reader.h"
#include "options/count_options.h"

#include <optional>
#include <string>

namespace koravel {

class CheckpointFiles {
public:
    // Opens the checkpoint at resumePath and checks that savePath can be written (each where it
    // is not empty); the problem, one line, where one cannot be used. The settings are given
    // them, and this object must outlive the count.
    std::optional<std::string> open(
        const std::string& resumePath, const std::string& savePath, CountSettings& settings);

private:
    std::optional<FileReader> reader_;
    CheckpointSource source_;
    std::string savePath_;
};

// The settings of a count from its options, stopped by the signals of StopOnSignals.
CountSettings countSettingsOf(const CountOptions& options);

// How a count that did not finish ends: its line ("stopped", "cannot count: ...") and exit status.
struct CountEnding {
    std::string line;
    int status = 1;
};
std::optional<CountEnding> endingOf(const CountOutcome& outcome);

}  // namespace koravel
