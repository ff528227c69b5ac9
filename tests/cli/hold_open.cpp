// Holds a file open for reading and writing, sharing only reading, as an editor may: others can
// neither replace nor delete it meanwhile. With "all", it shares reading, writing and deleting, as
// a viewer or an indexer may: it can then be deleted, yet not replaced while it is open.
// usage: hold_open FILE MILLISECONDS [all]
#include <windows.h>

#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 3 && argc != 4)
        return 2;
    const DWORD sharing = argc == 4 ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ;
    const HANDLE file = CreateFileA(
        argv[1], GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    Sleep(static_cast<DWORD>(std::atoi(argv[2])));
    CloseHandle(file);
    return 0;
}
