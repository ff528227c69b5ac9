// Windows side: links followed to the file they name, a staged file made with CREATE_NEW beside
// it, flushed with FlushFileBuffers and moved over it with MoveFileExW; Ctrl+C removes it.
#include "files/file_platform.h"
#include "files/file_reader.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <optional>
#include <random>
#include <system_error>
#include <utility>
#include <variant>

#include <windows.h>

namespace koravel::platform {
namespace {

namespace fs = std::filesystem;

using Failure = std::optional<std::string>;

// A file created exclusively, under a short name of its own, in the folder of the file it is
// to replace.
struct StagedFile {
    fs::path path;
    std::intptr_t handle = -1;
};

// As many links as Windows follows before it gives up.
constexpr int MaxLinksFollowed = 63;

// The file that target names once every symbolic link in its last part is followed: that file
// is replaced, and the links stay links.
std::variant<fs::path, std::string> followLinks(fs::path target)
{
    for (int followed = 0; followed < MaxLinksFollowed; ++followed) {
        std::error_code error;
        if (!fs::is_symlink(target, error))
            return target;
        const fs::path link = fs::read_symlink(target, error);
        if (error)
            return error.message();
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
}

// Read by the console handler, which runs on a thread of its own: empty while nothing is staged.
wchar_t stagedPathForInterrupt[32768];

std::string reason(DWORD error)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
            | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

HANDLE handleOf(const StagedFile& staged)
{
    return reinterpret_cast<HANDLE>(staged.handle);
}

BOOL WINAPI removeStagedOnInterrupt(DWORD)
{
    if (stagedPathForInterrupt[0] != L'\0')
        DeleteFileW(stagedPathForInterrupt);  // shared for deletion, so it goes once closed
    return FALSE;  // and the default handler ends the program
}

void forgetOnInterrupt()
{
    SetConsoleCtrlHandler(removeStagedOnInterrupt, FALSE);
    stagedPathForInterrupt[0] = L'\0';
}

// For messages, which are UTF-8 as on Linux.
std::string utf8Of(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The path in the form that takes any length: \\?\C:\..., or \\?\UNC\server\... for a share.
// GetFullPathNameW makes it absolute as CreateFileW would (a share stays a share, C:x is in the
// drive's current folder, \x at the current drive's root); a path already in that form, or one
// of the device namespace (\\.\), is taken as it is.
fs::path longForm(const fs::path& path)
{
    const std::wstring& given = path.native();
    if (given.starts_with(L"\\\\?\\") || given.starts_with(L"\\\\.\\"))
        return path;
    const DWORD needed = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::wstring absolute(needed, L'\0');
    absolute.resize(GetFullPathNameW(given.c_str(), needed, absolute.data(), nullptr));
    if (absolute.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + absolute.substr(2);
    return L"\\\\?\\" + absolute;
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, with any extension: Windows opens the
// device, whatever folder the name is in.
bool isReservedName(const fs::path& path)
{
    std::wstring stem = path.filename().native();
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    for (wchar_t& c : stem)
        c = static_cast<wchar_t>(towupper(c));
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL")
        return true;
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) && stem[3] >= L'1'
        && stem[3] <= L'9';
}

// Whether a replace that was denied was denied by another program's hold on the file: one that
// does not share deleting keeps this probe out; one that shares everything lets it in, the file
// may be deleted, and only its being open kept it from being replaced. A file the user may not
// delete keeps the probe out with the system's own denial.
bool inUse(const fs::path& target)
{
    const HANDLE probe = CreateFileW(longForm(target).c_str(), DELETE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_LOCK_VIOLATION;
    CloseHandle(probe);
    return true;
}

std::variant<StagedFile, std::string> createStagedFile(const std::filesystem::path& folder)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Short, so that it fits wherever the target's own name fits.
        const std::filesystem::path path = longForm(folder / (".koravel-" + std::to_string(random() % 1000000)));
        if (path.native().size() >= std::size(stagedPathForInterrupt))
            return reason(ERROR_FILENAME_EXCED_RANGE);
        const HANDLE file = CreateFileW(
            path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            wcsncpy(stagedPathForInterrupt, path.c_str(), std::size(stagedPathForInterrupt) - 1);
            SetConsoleCtrlHandler(removeStagedOnInterrupt, TRUE);
            return StagedFile{path, reinterpret_cast<std::intptr_t>(file)};
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return "cannot make a file in the folder '" + utf8Of(folder) + "': " + reason(GetLastError());
    }
    return "cannot make a file in the folder '" + utf8Of(folder) + "': " + reason(ERROR_FILE_EXISTS);
}

Failure writeDurably(StagedFile& staged, const ContentMaker& makeContent)
{
    const HANDLE file = handleOf(staged);
    DWORD error = ERROR_SUCCESS;
    makeContent([&](std::string_view piece) {
        for (std::size_t done = 0; done < piece.size() && error == ERROR_SUCCESS;) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(piece.size() - done, 1 << 20));
            DWORD written = 0;
            if (WriteFile(file, piece.data() + done, chunk, &written, nullptr))
                done += written;
            else
                error = GetLastError();
        }
        return error == ERROR_SUCCESS;
    });
    if (error == ERROR_SUCCESS && !FlushFileBuffers(file))
        error = GetLastError();
    if (!CloseHandle(file) && error == ERROR_SUCCESS)
        error = GetLastError();
    staged.handle = -1;
    return error == ERROR_SUCCESS ? Failure{} : reason(error);
}

Failure moveOver(const StagedFile& staged, const std::filesystem::path& target)
{
    if (!MoveFileExW(
            staged.path.c_str(), longForm(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
            || (error == ERROR_ACCESS_DENIED && inUse(target)))
            return "in use by another program; close it there and try again";
        return reason(error);
    }
    forgetOnInterrupt();
    return std::nullopt;
}

void discard(StagedFile& staged)
{
    if (staged.handle != -1)
        CloseHandle(handleOf(staged));
    staged.handle = -1;
    DeleteFileW(staged.path.c_str());
    forgetOnInterrupt();
}

// The file to replace: the one that named leads to, with what would stop it being replaced.
std::variant<fs::path, std::string> findTarget(const fs::path& named)
{
    if (isReservedName(named))
        return std::string("a name that Windows keeps for a device");
    auto followed = followLinks(named);
    if (std::holds_alternative<std::string>(followed))
        return followed;
    const fs::path& target = std::get<fs::path>(followed);
    std::error_code error;
    const fs::file_status status = fs::status(longForm(target), error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return std::string("not a regular file");
    const DWORD attributes = GetFileAttributesW(longForm(target).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return std::string("read-only; clear its read-only attribute to replace it");
    return followed;
}

}  // namespace

std::optional<std::string> checkPlace(const fs::path& named)
{
    const auto found = findTarget(named);
    if (const auto* failure = std::get_if<std::string>(&found))
        return *failure;
    const fs::path folder = std::get<fs::path>(found).parent_path();
    const DWORD attributes = GetFileAttributesW(longForm(folder.empty() ? fs::path(L".") : folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return reason(GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return reason(ERROR_DIRECTORY);
    return std::nullopt;
}

// The new file inherits its folder's access rules, as a replaced one had; the read-only
// attribute is a file's own, and a read-only file is left as it is.
WriteOutcome replaceWhole(const fs::path& named, const ContentMaker& makeContent)
{
    const auto found = findTarget(named);
    if (const auto* failure = std::get_if<std::string>(&found))
        return {*failure, {}};
    const fs::path& target = std::get<fs::path>(found);
    auto created = createStagedFile(target.parent_path());
    if (const auto* failure = std::get_if<std::string>(&created))
        return {*failure, {}};
    auto& staged = std::get<StagedFile>(created);
    Failure failure = writeDurably(staged, makeContent);
    if (!failure)
        failure = moveOver(staged, target);
    if (failure)
        discard(staged);
    return {failure, {}};
}

}  // namespace koravel::platform

namespace koravel {

// Named pipes and devices have names of their own, but a link could lead to one: only a file on
// a disk is read.
std::variant<FileReader, std::string> FileReader::open(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(platform::longForm(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::string("it is a folder");
    const HANDLE file = CreateFileW(platform::longForm(path).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return platform::reason(GetLastError());
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return std::string("it is not a regular file");
    }
    return FileReader(reinterpret_cast<std::intptr_t>(file));
}

FileReader::FileReader(FileReader&& other) noexcept : handle_(std::exchange(other.handle_, -1))
{
}

FileReader::~FileReader()
{
    if (handle_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::variant<std::size_t, std::string> FileReader::read(char* buffer, std::size_t size)
{
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20)),
            &got, nullptr))
        return platform::reason(GetLastError());
    return static_cast<std::size_t>(got);
}

}  // namespace koravel
