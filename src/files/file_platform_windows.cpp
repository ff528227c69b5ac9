// Windows side of the file calls: CREATE_NEW, FlushFileBuffers, MoveFileExW, and the Ctrl+C
// clean-up.
#include "file_platform.h"

#include <algorithm>
#include <random>

#include <windows.h>

namespace koravel::platform {
namespace {

// Read by the console handler, which runs on a thread of its own: empty while nothing is staged.
wchar_t stagedPathForInterrupt[MAX_PATH * 4];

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

}  // namespace

std::variant<StagedFile, std::string> createStagedFile(const std::filesystem::path& folder)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Short, so that it fits wherever the target's own name fits.
        const std::filesystem::path path = folder / (".koravel-" + std::to_string(random() % 1000000));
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
            return reason(GetLastError());
    }
    return reason(ERROR_FILE_EXISTS);
}

// The new file inherits its folder's access rules, as a replaced one had; only the read-only
// attribute is a file's own, and a read-only target is refused when it is moved over.
Failure takePermissions(const StagedFile&, const std::filesystem::path*)
{
    return std::nullopt;
}

Failure writeDurably(StagedFile& staged, const std::string& content)
{
    const HANDLE file = handleOf(staged);
    DWORD error = ERROR_SUCCESS;
    for (std::size_t done = 0; done < content.size() && error == ERROR_SUCCESS;) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1 << 20));
        DWORD written = 0;
        if (WriteFile(file, content.data() + done, chunk, &written, nullptr))
            done += written;
        else
            error = GetLastError();
    }
    if (error == ERROR_SUCCESS && !FlushFileBuffers(file))
        error = GetLastError();
    if (!CloseHandle(file) && error == ERROR_SUCCESS)
        error = GetLastError();
    staged.handle = -1;
    return error == ERROR_SUCCESS ? Failure{} : reason(error);
}

Failure moveOver(const StagedFile& staged, const std::filesystem::path& target)
{
    if (!MoveFileExW(staged.path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return reason(GetLastError());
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

}  // namespace koravel::platform
