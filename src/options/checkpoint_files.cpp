/*
 * Ties a count's options and checkpoint files to its settings, and turns its outcome into a line
 * and an exit status. The settings are made from the options first; open then adds a source that
 * reads the old checkpoint and a function that saves a new one, both of which lead back into the
 * object's members.
 */
#include "options/checkpoint_files.h"

#include "files/atomic_file.h"
#include "options/count_console.h"

#include <utility>
#include <variant>

namespace koravel {

std::optional<std::string> CheckpointFiles::open(
    const std::string& resumePath, const std::string& savePath, CountSettings& settings)
{
    if (!resumePath.empty()) {
        auto opened = FileReader::open(resumePath);
        if (const auto* failure = std::get_if<std::string>(&opened))
            return "cannot read the checkpoint " + inQuotes(resumePath) + ": " + escapedForMessage(*failure);
        reader_.emplace(std::move(std::get<FileReader>(opened)));
        source_ = [this](char* buffer, std::size_t size) {
            return reader_->read(buffer, size);
        };
        settings.resume = &source_;
    }
    if (!savePath.empty()) {
        if (const auto failure = checkWritable(savePath))
            return "cannot write " + inQuotes(savePath) + ": " + escapedForMessage(*failure);
        // Kept as a member because the function below runs during the count, after open has
        // returned.
        savePath_ = savePath;
        settings.checkpoint = [this](const CheckpointWriter& write) {
            return writeFileAtomically(savePath_, write).failure;
        };
    }
    return std::nullopt;
}

CountSettings countSettingsOf(const CountOptions& options)
{
    CountSettings settings;
    settings.threads = options.threads;
    settings.memoryLimit = options.memoryLimit;
    settings.piece = options.piece;
    settings.stop = &stopRequested();
    return settings;
}

std::optional<CountEnding> endingOf(const CountOutcome& outcome)
{
    constexpr int ExitFailure = 1;
    constexpr int ExitStopped = 130;
    // Only a stop without a failure gets 130. With one, the line begins "stopped, but " and the
    // status is 1.
    if (outcome.stopped && !outcome.failure)
        return CountEnding{"stopped", ExitStopped};
    if (outcome.failure)
        return CountEnding{(outcome.stopped ? "stopped, but " : "cannot count: ") + *outcome.failure, ExitFailure};
    return std::nullopt;
}

}  // namespace koravel
