// POSIX side of the file calls: mkstemp, fchmod, fsync, rename, and the interrupt clean-up.
#include "file_platform.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace koravel::platform {
namespace {

constexpr std::array InterruptSignals = {SIGINT, SIGTERM, SIGHUP};

// Read by the signal handler, so a plain buffer: empty while nothing is staged.
char stagedPathForInterrupt[4096];

std::string reason(int error)
{
    return std::generic_category().message(error);
}

int descriptor(const StagedFile& staged)
{
    return static_cast<int>(staged.handle);
}

extern "C" void removeStagedAndDie(int signal)
{
    if (stagedPathForInterrupt[0] != '\0')
        unlink(stagedPathForInterrupt);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Blocks the interrupt signals for the life of the object, so that creating a staged file and
// registering it for removal happen as one step.
class InterruptsHeld {
public:
    InterruptsHeld()
    {
        sigset_t signals;
        sigemptyset(&signals);
        for (const int signal : InterruptSignals)
            sigaddset(&signals, signal);
        sigprocmask(SIG_BLOCK, &signals, &previous_);
    }
    ~InterruptsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t previous_{};
};

void removeOnInterrupt(const std::string& path)
{
    std::strncpy(stagedPathForInterrupt, path.c_str(), sizeof stagedPathForInterrupt - 1);
    struct sigaction action = {};
    action.sa_handler = removeStagedAndDie;
    sigemptyset(&action.sa_mask);
    for (const int signal : InterruptSignals) {
        struct sigaction previous = {};
        // A signal the caller chose to ignore stays ignored.
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

void forgetOnInterrupt()
{
    const InterruptsHeld held;
    stagedPathForInterrupt[0] = '\0';
}

// Makes the rename itself durable. Best effort: the new file is in place either way, and some
// file systems cannot sync a folder.
void syncFolder(const std::filesystem::path& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

std::variant<StagedFile, std::string> createStagedFile(const std::filesystem::path& folder)
{
    // Short, so that it fits wherever the target's own name fits.
    std::string pattern = (folder / ".koravel-XXXXXX").string();
    if (pattern.size() >= sizeof stagedPathForInterrupt)
        return reason(ENAMETOOLONG);
    const InterruptsHeld held;
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return reason(errno);
    removeOnInterrupt(pattern);
    return StagedFile{pattern, fd};
}

Failure takePermissions(const StagedFile& staged, const std::filesystem::path* replaced)
{
    mode_t mode = 0;
    if (replaced != nullptr) {
        struct stat status = {};
        if (stat(replaced->c_str(), &status) != 0)
            return reason(errno);
        mode = status.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    return fchmod(descriptor(staged), mode) == 0 ? Failure{} : reason(errno);
}

Failure writeDurably(StagedFile& staged, const std::string& content)
{
    const int fd = descriptor(staged);
    int error = 0;
    for (std::size_t done = 0; done < content.size() && error == 0;) {
        const ssize_t written = write(fd, content.data() + done, content.size() - done);
        if (written >= 0)
            done += static_cast<std::size_t>(written);
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    staged.handle = -1;
    return error == 0 ? Failure{} : reason(error);
}

Failure moveOver(const StagedFile& staged, const std::filesystem::path& target)
{
    if (rename(staged.path.c_str(), target.c_str()) != 0)
        return reason(errno);
    forgetOnInterrupt();
    syncFolder(target.parent_path());
    return std::nullopt;
}

void discard(StagedFile& staged)
{
    if (staged.handle >= 0)
        close(descriptor(staged));
    staged.handle = -1;
    unlink(staged.path.c_str());
    forgetOnInterrupt();
}

}  // namespace koravel::platform
