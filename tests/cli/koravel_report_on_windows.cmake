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
message(STATUS "koravel-report.exe: both reports byte for byte, --verify, exit codes, --svg and --html over an old file")
