# Linux: the Qt window and the Debian packaging, built with the hardening flags that Debian gives
# a package build, so that a plain Release build is as hardened as a packaged one.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)

if(KORAVEL_HARDENING AND NOT KORAVEL_SANITIZE)
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    # Fortify needs the optimiser; it replaces whatever level the caller's flags asked for.
    set(optimised $<NOT:$<CONFIG:Debug>>)
    add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection
        $<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

add_subdirectory(src/ui)
add_subdirectory(packaging/linux)
