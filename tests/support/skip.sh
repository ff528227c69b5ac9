# shellcheck shell=bash
# Sourced by the test scripts: a test whose tool is missing is skipped (exit 77, which CTest
# reports as skipped), unless KORAVEL_REQUIRE_ALL_TESTS is set, as ./dev test sets it, where
# every tool is installed and a skip would hide a missing one.
# usage: skip_unless CONDITION_COMMAND... -- REASON
skip_unless() {
    local reason=${*: -1}
    if ! "${@:1:$#-2}" >/dev/null 2>&1; then
        if [ -n "${KORAVEL_REQUIRE_ALL_TESTS:-}" ]; then
            echo "cannot run: $reason"
            exit 1
        fi
        echo "skipped: $reason"
        exit 77
    fi
}

# usage: sanitized PROGRAM: whether PROGRAM is built with the sanitizers, whose own memory and
# needs (/proc) some checks cannot allow for. The list is read whole: grep -q would stop early and
# leave ldd a broken pipe, which pipefail takes for a failure.
sanitized() {
    [[ $(ldd "$1") == *libasan* ]]
}
