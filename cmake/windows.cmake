# Windows: the Win32 window, the programs' resources and the installer (cross-built with
# mingw-w64). No flags of its own; the parts come after the shared ones, whose targets they dress.
macro(koravel_add_platform_parts)
    add_subdirectory(src/win32)
    add_subdirectory(packaging/windows)
endmacro()
