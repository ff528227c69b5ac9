# Windows: the Win32 window, its resources and the installer (cross-built with mingw-w64).
add_subdirectory(src/win32)
add_subdirectory(packaging/windows)
