# Checks the maker's web address as a URL that a browser opens: http or https in any case, a
# host name, IPv4 or bracketed IPv6 address, an optional port, then an optional path, query and
# fragment of the characters a URL may hold (percent escapes included). No user name or
# password: an address that carries them would publish them.

# What a path segment, query or fragment may hold; "-" goes last in each bracket that uses it.
set(_url_pchar "A-Za-z0-9._~!$&'()*+,=:@%;")
set(_url_label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")

function(koravel_refuse_url url why)
    message(FATAL_ERROR "KORAVEL_MAKER_URL must be an http or https URL with a host, an optional port, path, "
        "query and fragment; '${url}' ${why}")
endfunction()

function(koravel_check_maker_url url)
    if(NOT url MATCHES "^([A-Za-z]+)://(.*)$")
        koravel_refuse_url("${url}" "has no scheme")
    endif()
    string(TOLOWER "${CMAKE_MATCH_1}" scheme)
    set(rest "${CMAKE_MATCH_2}")
    if(NOT scheme MATCHES "^https?$")
        koravel_refuse_url("${url}" "is not http or https")
    endif()

    if(NOT rest MATCHES "^([^/?#]*)(.*)$")
        koravel_refuse_url("${url}" "has no host")
    endif()
    set(authority "${CMAKE_MATCH_1}")
    set(after "${CMAKE_MATCH_2}")
    if(authority MATCHES "@")
        koravel_refuse_url("${url}" "names a user")
    endif()
    if(authority MATCHES "^(${_url_label}(\\.${_url_label})*|\\[[0-9A-Fa-f:.]+\\])(:([0-9]+))?$")
        if(CMAKE_MATCH_6 AND CMAKE_MATCH_6 GREATER 65535)
            koravel_refuse_url("${url}" "has a port above 65535")
        endif()
    else()
        koravel_refuse_url("${url}" "has no valid host")
    endif()

    # Percent signs must start an escape of two hex digits.
    string(REGEX REPLACE "%[0-9A-Fa-f][0-9A-Fa-f]" "" unescaped "${after}")
    if(unescaped MATCHES "%")
        koravel_refuse_url("${url}" "has a % that is not an escape")
    endif()
    if(NOT after MATCHES "^(/[${_url_pchar}/-]*)?(\\?[${_url_pchar}/?-]*)?(#[${_url_pchar}/?-]*)?$")
        koravel_refuse_url("${url}" "has a character a URL cannot hold there")
    endif()
endfunction()

# The address as XML text.
function(koravel_escape_xml value out)
    string(REPLACE "&" "&amp;" value "${value}")
    string(REPLACE "<" "&lt;" value "${value}")
    string(REPLACE ">" "&gt;" value "${value}")
    string(REPLACE "\"" "&quot;" value "${value}")
    string(REPLACE "'" "&apos;" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
