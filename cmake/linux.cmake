# Linux: the Qt window and the Debian packaging, built with the hardening flags that Debian 12's
# dpkg-buildflags gives a package build (hardening=+all), so that a plain Release build is as
# hardened as a packaged one.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)

# Debian's compilers make position-independent executables by themselves; -fPIC on the static
# libraries would only keep the search's own calls from being inlined.
if(KORAVEL_HARDENING AND NOT KORAVEL_SANITIZE)
    # Fortify needs the optimiser; it replaces whatever level the caller's flags asked for.
    set(optimised $<NOT:$<CONFIG:Debug>>)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
        $<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

macro(koravel_add_platform_parts)
    add_subdirectory(src/ui)
    add_subdirectory(packaging/linux)
endmacro()
