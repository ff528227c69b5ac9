// Holds a file open for reading and writing, sharing only reading, as an editor may: others can
// neither replace nor delete it meanwhile.
// usage: hold_open FILE MILLISECONDS
#include <windows.h>

#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    const HANDLE file = CreateFileA(
        argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    Sleep(static_cast<DWORD>(std::atoi(argv[2])));
    CloseHandle(file);
    return 0;
}
