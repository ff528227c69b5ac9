# koravel-report.exe as a Windows user runs it (under Wine here): the reports byte for byte as on
# Linux, its exit codes, and --svg and --html replacing an existing file whole.
# cmake -DEMULATOR=wine -DREPORT=koravel-report.exe -DGOLDEN_DIR=... -DSCRATCH=... -P this file

function(run_report expected_status out)
    execute_process(COMMAND ${EMULATOR} ${REPORT} ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status EQUAL expected_status)
        message(FATAL_ERROR "koravel-report ${ARGN}: status ${status}, not ${expected_status}: ${output}${errors}")
    endif()
    set(${out} "${output}" PARENT_SCOPE)
endfunction()

function(expect_golden name)
    run_report(0 output ${ARGN})
    file(READ ${GOLDEN_DIR}/${name} golden)
    if(NOT output STREQUAL golden)
        file(WRITE ${SCRATCH}/${name} "${output}")
        message(FATAL_ERROR "koravel-report ${ARGN} differs from ${name}: see ${SCRATCH}/${name}")
    endif()
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
expect_golden(with_progress.txt)
expect_golden(final_only.txt --final)
run_report(0 verdict --verify)
if(NOT verdict MATCHES "^valid and unique: .*the hostess dances with 15\n$")
    message(FATAL_ERROR "koravel-report --verify said: ${verdict}")
endif()
run_report(2 ignored --bogus)

# usage: expect_replaced(OPTION FILE PATTERN): the old content gives way to a whole new file.
function(expect_replaced option name pattern)
    file(WRITE ${SCRATCH}/${name} "the old content")
    run_report(0 ignored ${option} ${SCRATCH}/${name})
    file(READ ${SCRATCH}/${name} written)
    if(NOT written MATCHES "${pattern}" OR written MATCHES "\r")
        message(FATAL_ERROR "${option} did not replace the old file with a whole one, lines ending in \\n")
    endif()
    file(GLOB left ${SCRATCH}/.koravel-*)
    if(left)
        message(FATAL_ERROR "${option} left a temporary file: ${left}")
    endif()
endfunction()

expect_replaced(--svg pairings.svg "^<\\?xml.*</svg>\n$")
expect_replaced(--html steps.html "^<!DOCTYPE html>.*dances with 15\\..*</html>\n$")
# Names in other scripts, with combining marks and blanks, reach the file system as typed: each
# file is written and read back by its own name, and nothing else appears.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(names "Ωmega.svg" "日本の踊り.html" "Café menu.svg" "a name with spaces.svg" "Ψ και ω.html")
foreach(name IN LISTS names)
    string(REGEX REPLACE "^.*\\." "" kind "${name}")
    run_report(0 ignored --${kind} "${SCRATCH}/${name}")
    if(NOT EXISTS "${SCRATCH}/${name}")
        message(FATAL_ERROR "--${kind} '${name}' did not write a file of that name")
    endif()
endforeach()
file(GLOB written RELATIVE ${SCRATCH} ${SCRATCH}/*)
list(SORT written)
set(expected ${names})
list(SORT expected)
if(NOT written STREQUAL expected)
    message(FATAL_ERROR "files written: ${written}; expected: ${expected}")
endif()

# usage: expect_refused(FILE REASON): exit status 1, the reason given, FILE as it was.
function(expect_refused path reason)
    set(before "")
    if(EXISTS "${path}")
        file(READ "${path}" before)
    endif()
    execute_process(COMMAND ${EMULATOR} ${REPORT} --svg ${path} RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 1 OR NOT errors MATCHES "${reason}")
        message(FATAL_ERROR "--svg ${path}: status ${status}, said: ${errors}")
    endif()
    set(after "")
    if(EXISTS "${path}")
        file(READ "${path}" after)
    endif()
    if(NOT before STREQUAL after)
        message(FATAL_ERROR "--svg ${path} changed what was there")
    endif()
endfunction()

# A read-only file (Wine takes a file without its write permission for one) is left as it is.
file(WRITE ${SCRATCH}/kept.svg "read only")
file(CHMOD ${SCRATCH}/kept.svg PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
expect_refused(${SCRATCH}/kept.svg "read-only")

# Names that Windows keeps for devices, in any case and with any extension, write nothing.
foreach(name NUL CON.svg com1.txt Lpt9.html "aux .svg")
    expect_refused("${SCRATCH}/${name}" "a name that Windows keeps for a device")
endforeach()

# A file that another program holds open is refused with a line that says so, whether it shares
# only reading or everything (then it could be deleted, yet not replaced while open).
foreach(sharing "" all)
    file(WRITE ${SCRATCH}/held.svg "held")
    execute_process(COMMAND ${EMULATOR} ${HOLD_OPEN} ${SCRATCH}/held.svg 6000 ${sharing}
        COMMAND sh -c "sleep 3 && exec \"$0\" \"$1\" --svg \"$2\" 2>&1" ${EMULATOR} ${REPORT} ${SCRATCH}/held.svg
        RESULTS_VARIABLE statuses OUTPUT_VARIABLE said)
    if(NOT statuses STREQUAL "0;1" OR NOT said MATCHES "in use by another program")
        message(FATAL_ERROR "a file held open (sharing ${sharing}): ${statuses}: ${said}")
    endif()
    file(READ ${SCRATCH}/held.svg held)
    if(NOT held STREQUAL "held")
        message(FATAL_ERROR "a file held open (sharing ${sharing}) was changed")
    endif()
endforeach()

# A path of more than 260 characters.
set(deep ${SCRATCH})
foreach(level RANGE 12)
    string(APPEND deep "/a-folder-of-twenty-c")
endforeach()
file(MAKE_DIRECTORY ${deep})
string(LENGTH "${deep}/pairings.svg" length)
run_report(0 ignored --svg ${deep}/pairings.svg)
if(NOT EXISTS ${deep}/pairings.svg OR length LESS 261)
    message(FATAL_ERROR "a path of ${length} characters was not written")
endif()

# Paths in every form land where CreateFileW puts them, or are refused: from C:\work, a share
# stays a share (and there is no server here), \\?\ and \\?\UNC\ forms are taken as they are,
# C:x is in C:'s current folder and \x at the drive's root.
set(drive_c $ENV{WINEPREFIX}/drive_c)
file(REMOVE_RECURSE ${drive_c}/work ${drive_c}/srv ${drive_c}/rooted.svg)
file(MAKE_DIRECTORY ${drive_c}/work ${drive_c}/srv/share)
string(REPLACE "/" "\\" scratch_windows "Z:${SCRATCH}")
function(write_from_c_work path expected_status)
    execute_process(COMMAND ${EMULATOR} ${REPORT} --svg ${path} WORKING_DIRECTORY ${drive_c}/work
        RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL expected_status)
        message(FATAL_ERROR "--svg ${path} from C:\\work: status ${status}, not ${expected_status}: ${errors}")
    endif()
endfunction()
write_from_c_work("\\\\srv\\share\\k.svg" 1)
write_from_c_work("\\\\?\\UNC\\srv\\share\\k.svg" 1)
file(GLOB_RECURSE misplaced ${drive_c}/srv/*)
if(misplaced)
    message(FATAL_ERROR "a share's path was written to the local disk: ${misplaced}")
endif()
write_from_c_work("\\\\?\\${scratch_windows}\\long-form.svg" 0)
write_from_c_work("C:drive-relative.svg" 0)
write_from_c_work("\\rooted.svg" 0)
foreach(written ${SCRATCH}/long-form.svg ${drive_c}/work/drive-relative.svg ${drive_c}/rooted.svg)
    if(NOT EXISTS ${written})
        message(FATAL_ERROR "${written} was not written")
    endif()
endforeach()

message(STATUS "koravel-report.exe: both reports byte for byte, --verify, exit codes, --svg and --html over an old "
    "file; names in Greek and Japanese, with combining marks and blanks; read-only, held and device names refused; "
    "a path of ${length} characters; shares, long forms, drive-relative and rooted paths where CreateFileW puts them")
