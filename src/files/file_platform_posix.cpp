// POSIX side: the kernel resolves the path (its link rules apply) and the links are read to the
// folder that holds the real file, a staged file is made there with openat, takes the old file's
// permissions and extended attributes, is flushed, and is renamed over it; a fatal signal
// removes the staged file.
#include "files/file_platform.h"
#include "files/file_reader.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>
#include <random>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace koravel::platform {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows in a path (MAXSYMLINKS).
constexpr int MaxLinks = 40;

std::string reason(int error)
{
    return std::generic_category().message(error);
}

// A file descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, for the error that close reports.
    int close() { return ::close(std::exchange(fd_, -1)); }
    // Hands the descriptor on, no longer closed here.
    int release() { return std::exchange(fd_, -1); }

private:
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

    int fd_;
};

// Where the new content goes: a name in a folder, and the file that is there now, if any.
struct Place {
    Descriptor folder;
    fs::path folderPath;  // for messages
    std::string name;
    bool replacing = false;
    struct stat existing = {};
    Descriptor existingFile;  // O_PATH
};

// Kernel interfaces that look like regular files but are not files to replace.
bool onPseudoFileSystem(int fd)
{
    struct statfs system = {};
    if (fstatfs(fd, &system) != 0)
        return false;
    return system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC;
}

// The kernel refuses to follow a link in a sticky, world-writable folder when neither the
// follower nor the folder's owner owns the link (fs.protected_symlinks).
bool isProtectedLink(const fs::path& named)
{
    struct stat link = {};
    struct stat folder = {};
    const fs::path parent = named.parent_path().empty() ? fs::path(".") : named.parent_path();
    return lstat(named.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && stat(parent.c_str(), &folder) == 0
        && (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0 && link.st_uid != geteuid()
        && link.st_uid != folder.st_uid;
}

// A folder opened relative to base (or absolute).
std::variant<Descriptor, std::string> openFolder(int base, const fs::path& folder)
{
    const fs::path opened = folder.empty() ? fs::path(".") : folder;
    // Readable, so that the rename can be synced; a folder one may only search and write works too.
    int fd = openat(base, opened.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = openat(base, opened.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return reason(errno);
    return Descriptor(fd);
}

// The end of a path's links: the folder and the name where the last one leads, and what is
// there, if anything.
struct LinksFollowed {
    Place place;
    int links = 0;
    std::optional<struct stat> entry;
};

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Reads the links of the path's last part one by one, each from the folder that holds it, so
// that the place found is a folder and a name, never a name the kernel gives an open file (which
// may be "NAME (deleted)" once another program has replaced it, and needs /proc).
std::variant<LinksFollowed, std::string> followLinks(const fs::path& named)
{
    LinksFollowed followed;
    Place& place = followed.place;
    auto folder = openFolder(AT_FDCWD, named.parent_path());
    place.folderPath = named.parent_path().empty() ? fs::path(".") : named.parent_path();
    place.name = named.filename().string();
    for (;; ++followed.links) {
        if (auto* failure = std::get_if<std::string>(&folder))
            return std::move(*failure);
        place.folder = std::move(std::get<Descriptor>(folder));
        if (place.name.empty() || place.name == "." || place.name == "..")
            return std::string("not a regular file");
        struct stat entry = {};
        if (fstatat(place.folder.get(), place.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return reason(errno);
            return followed;
        }
        if (!S_ISLNK(entry.st_mode)) {
            followed.entry = entry;
            return followed;
        }
        if (followed.links == MaxLinks)
            return reason(ELOOP);
        char text[PATH_MAX];
        const ssize_t length = readlinkat(place.folder.get(), place.name.c_str(), text, sizeof text);
        if (length < 0)
            return reason(errno);
        const fs::path link(std::string(text, static_cast<std::size_t>(length)));
        folder = openFolder(place.folder.get(), link.parent_path());
        place.folderPath = link.is_absolute() ? link.parent_path() : place.folderPath / link.parent_path();
        place.name = link.filename().string();
    }
}

// The kernel opens the path first, with its rules for links (fs.protected_symlinks, its limit of
// 40); the links are then read to find the folder and the name of the file it opened. When the
// two disagree, another program replaced the file in between, and both are looked at again.
std::variant<Place, std::string> locate(const fs::path& named)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        Descriptor file(open(named.c_str(), O_PATH | O_CLOEXEC));
        const int error = errno;
        if (!file.valid() && error == EACCES && isProtectedLink(named))
            return std::string("a symbolic link that another user made in a shared folder, which the system does "
                               "not follow");
        if (!file.valid() && error != ENOENT)
            return reason(error);
        struct stat existing = {};
        if (file.valid() && fstat(file.get(), &existing) != 0)
            return reason(errno);
        if (file.valid() && (!S_ISREG(existing.st_mode) || onPseudoFileSystem(file.get())))
            return std::string("not a regular file");
        auto followed = followLinks(named);
        if (auto* failure = std::get_if<std::string>(&followed))
            return std::move(*failure);
        LinksFollowed& found = std::get<LinksFollowed>(followed);
        if (!file.valid() && !found.entry && found.links > 0)
            return std::string("a symbolic link to a file that does not exist");
        if (!file.valid() && !found.entry)
            return std::move(found.place);
        if (file.valid() && found.entry && sameFile(existing, *found.entry)) {
            found.place.replacing = true;
            found.place.existing = existing;
            found.place.existingFile = std::move(file);
            return std::move(found.place);
        }
    }
    return std::string("it kept being replaced by another program while it was looked for");
}

// Every signal whose default action ends the program and that can be caught: the crashes
// (SIGSEGV, SIGBUS, SIGABRT, ...) as well as the requests to stop and the limits.
const std::vector<int>& fatalSignals()
{
    static const std::vector<int> signals = [] {
        std::vector<int> all = {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV,
            SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};
        for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
            all.push_back(signal);
        return all;
    }();
    return signals;
}

// Read by the signal handler, so plain data: the folder's descriptor is -1 while nothing is
// staged.
volatile std::sig_atomic_t stagedFolder = -1;
char stagedName[NAME_MAX + 1];
// What each signal did before the staged file was made, given back once it is gone.
struct sigaction previousActions[_NSIG];
bool replacedActions[_NSIG];

extern "C" void removeStagedAndDie(int signal)
{
    if (stagedFolder >= 0)
        unlinkat(stagedFolder, stagedName, 0);
    // Ended by the same signal, so that the exit status still says which.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Blocks the fatal signals for the life of the object, so that making the staged file and
// registering it for removal are one step, and so are removing it and forgetting it.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t signals;
        sigemptyset(&signals);
        for (const int signal : fatalSignals())
            sigaddset(&signals, signal);
        sigprocmask(SIG_BLOCK, &signals, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_{};
};

void removeOnSignal(int folder, const std::string& name)
{
    std::strncpy(stagedName, name.c_str(), sizeof stagedName - 1);
    stagedFolder = folder;
    struct sigaction action = {};
    action.sa_handler = removeStagedAndDie;
    sigemptyset(&action.sa_mask);
    for (const int signal : fatalSignals()) {
        // A signal the caller chose to ignore stays ignored.
        replacedActions[signal] = sigaction(signal, nullptr, &previousActions[signal]) == 0
            && previousActions[signal].sa_handler != SIG_IGN && sigaction(signal, &action, nullptr) == 0;
    }
}

void forgetOnSignal()
{
    stagedFolder = -1;
    for (const int signal : fatalSignals()) {
        if (std::exchange(replacedActions[signal], false))
            sigaction(signal, &previousActions[signal], nullptr);
    }
}

std::string cannotMakeIn(const Place& place, int error)
{
    return "cannot make a file in the folder '" + place.folderPath.string() + "': " + reason(error);
}

// The staged file, removed unless it has been moved over the target.
class StagedFile {
public:
    static std::variant<StagedFile, std::string> create(const Place& place)
    {
        static std::mt19937 random{std::random_device{}()};
        static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            // Short, so that it fits wherever the target's own name fits.
            std::string name = ".koravel-";
            for (int letter = 0; letter < 6; ++letter)
                name += Letters[random() % (sizeof Letters - 1)];
            const SignalsHeld held;
            const int fd = openat(place.folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) {
                removeOnSignal(place.folder.get(), name);
                return StagedFile(place.folder.get(), std::move(name), Descriptor(fd));
            }
            if (errno != EEXIST)
                return cannotMakeIn(place, errno);
        }
        return cannotMakeIn(place, EEXIST);
    }

    StagedFile(StagedFile&& other) noexcept
        : folder_(std::exchange(other.folder_, -1)), name_(std::move(other.name_)), file_(std::move(other.file_))
    {
    }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile()
    {
        if (folder_ < 0)
            return;
        const SignalsHeld held;
        unlinkat(folder_, name_.c_str(), 0);
        forgetOnSignal();
    }

    Descriptor& file() { return file_; }

    std::optional<std::string> moveOver(const Place& place)
    {
        const SignalsHeld held;
        if (renameat(folder_, name_.c_str(), folder_, place.name.c_str()) != 0)
            return reason(errno);
        forgetOnSignal();
        folder_ = -1;
        return std::nullopt;
    }

private:
    StagedFile(int folder, std::string name, Descriptor file)
        : folder_(folder), name_(std::move(name)), file_(std::move(file))
    {
    }

    int folder_;
    std::string name_;
    Descriptor file_;
};

// A replaced file of this user's own keeps its permissions, without setuid and setgid (which
// belong to the content that was checked, not to new content), and its extended attributes. A
// file of another user's (one planted in a shared folder, say) does not hand them on: the new
// file gets what the umask leaves, as a new file does.
bool keepsWhatItHad(const Place& place)
{
    return place.replacing && place.existing.st_uid == geteuid();
}

std::optional<std::string> takePermissions(int staged, const Place& place)
{
    mode_t mode = 0;
    if (keepsWhatItHad(place)) {
        mode = place.existing.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    return fchmod(staged, mode) == 0 ? std::nullopt : std::optional(reason(errno));
}

// The path by which the kernel reaches an open file, where /proc is mounted.
std::string procPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Extended attributes, ACLs among them, where the file system has them, read through the file
// opened for reading or, for a file this user may not read, through the kernel's name for its
// O_PATH descriptor. One that this user may not set (security.*, trusted.*) stays behind, as it
// would with cp -p.
void copyExtendedAttributes(int staged, const Place& place)
{
    const Descriptor readable(
        openat(place.folder.get(), place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened = {};
    if (readable.valid() && (fstat(readable.get(), &opened) != 0 || !sameFile(opened, place.existing)))
        return;  // replaced meanwhile, so its attributes are another file's
    const std::string path = procPath(place.existingFile.get());
    const auto list = [&](char* names, std::size_t size) {
        return readable.valid() ? flistxattr(readable.get(), names, size) : listxattr(path.c_str(), names, size);
    };
    const auto get = [&](const char* name, void* value, std::size_t size) {
        return readable.valid() ? fgetxattr(readable.get(), name, value, size)
                                : getxattr(path.c_str(), name, value, size);
    };
    const ssize_t size = list(nullptr, 0);
    if (size <= 0)
        return;
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t listed = list(names.data(), names.size());
    for (std::size_t at = 0; listed > 0 && at < static_cast<std::size_t>(listed); at = names.find('\0', at) + 1) {
        const char* name = names.c_str() + at;
        const ssize_t length = get(name, nullptr, 0);
        if (length < 0)
            continue;
        std::string value(static_cast<std::size_t>(length), '\0');
        if (get(name, value.data(), value.size()) == length)
            fsetxattr(staged, name, value.data(), value.size(), 0);
    }
}

// A size limit (ulimit -f) would end the program with SIGXFSZ mid-write; ignored, the write
// fails with EFBIG instead and the staged file goes as after any failure.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() { previous_ = std::signal(SIGXFSZ, SIG_IGN); }
    ~FileSizeSignalIgnored() { std::signal(SIGXFSZ, previous_); }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    void (*previous_)(int) = SIG_DFL;
};

// Everything written, flushed to the disk and closed, so that after a crash the target is
// either the old file or the new one whole.
std::optional<std::string> writeDurably(Descriptor& file, const ContentMaker& makeContent)
{
    const FileSizeSignalIgnored sizeLimit;
    int error = 0;
    makeContent([&](std::string_view piece) {
        for (std::size_t done = 0; done < piece.size() && error == 0;) {
            const ssize_t written = write(file.get(), piece.data() + done, piece.size() - done);
            if (written >= 0)
                done += static_cast<std::size_t>(written);
            else if (errno != EINTR)
                error = errno;
        }
        return error == 0;
    });
    if (error == 0 && fsync(file.get()) != 0)
        error = errno;
    if (file.close() != 0 && error == 0)
        error = errno;
    return error == 0 ? std::nullopt : std::optional(reason(error));
}

std::vector<std::string> warningsFor(const Place& place)
{
    if (!place.replacing || place.existing.st_nlink <= 1)
        return {};
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of + here.
    std::string warning = "'";
    warning += (place.folderPath / place.name).string();
    warning += "' had " + std::to_string(place.existing.st_nlink);
    warning += " names; it is now a new file, and its other names keep the old content";
    return {warning};
}

}  // namespace

std::optional<std::string> checkPlace(const fs::path& target)
{
    auto located = locate(target);
    if (auto* failure = std::get_if<std::string>(&located))
        return std::move(*failure);
    const Place& place = std::get<Place>(located);
    if (faccessat(place.folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return cannotMakeIn(place, errno);
    return std::nullopt;
}

WriteOutcome replaceWhole(const fs::path& target, const ContentMaker& makeContent)
{
    auto located = locate(target);
    if (auto* failure = std::get_if<std::string>(&located))
        return {std::move(*failure), {}};
    const Place& place = std::get<Place>(located);
    auto created = StagedFile::create(place);
    if (auto* failure = std::get_if<std::string>(&created))
        return {std::move(*failure), {}};
    StagedFile& staged = std::get<StagedFile>(created);
    if (auto failure = takePermissions(staged.file().get(), place))
        return {failure, {}};
    if (keepsWhatItHad(place))
        copyExtendedAttributes(staged.file().get(), place);
    if (auto failure = writeDurably(staged.file(), makeContent))
        return {failure, {}};
    if (auto failure = staged.moveOver(place))
        return {failure, {}};
    // Makes the rename itself durable; some file systems cannot sync a folder, and the new file is
    // in place either way.
    fsync(place.folder.get());
    return {std::nullopt, warningsFor(place)};
}

}  // namespace koravel::platform

namespace koravel {

// Opened without waiting (a FIFO's open would wait for a writer) and looked at before any read.
std::variant<FileReader, std::string> FileReader::open(const std::filesystem::path& path)
{
    platform::Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid())
        return platform::reason(errno);
    struct stat status = {};
    if (fstat(file.get(), &status) != 0)
        return platform::reason(errno);
    if (S_ISDIR(status.st_mode))
        return std::string("it is a folder");
    if (!S_ISREG(status.st_mode))
        return std::string("it is not a regular file");
    return FileReader(file.release());
}

FileReader::FileReader(FileReader&& other) noexcept : handle_(std::exchange(other.handle_, -1))
{
}

FileReader::~FileReader()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

std::variant<std::size_t, std::string> FileReader::read(char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), buffer, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            return platform::reason(errno);
    }
}

}  // namespace koravel
