#!/usr/bin/env bash
# Writes the steps page with koravel-report, checks its markup with tidy, and opens it in
# headless Chromium for the browser test, with a HOME of its own so that no profile is left.
# usage: steps_page_test.sh KORAVEL_REPORT GOLDEN_DIR SCREENSHOT_DIR KORAVEL_HTML
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
skip_unless command -v tidy -- "tidy is not installed"
skip_unless test -x /usr/bin/chromium -- "chromium is not installed"
skip_unless test -x /usr/bin/chromedriver -- "chromium-driver is not installed"
skip_unless /usr/bin/python3 -c "import selenium" -- "python3-selenium is not installed"
skip_unless command -v pdftotext -- "poppler-utils is not installed"
report=$(realpath "$1")
golden=$(realpath "$2")
screenshots=$3
alone=$(realpath "$4")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
page=$scratch/steps.html
"$report" --html "$page"

# The worksheets of the smallest and the largest range they are made for.
mkdir -p "$scratch/sheets"
for last in 16 50; do
    "$report" --range "$last" --worksheet "$scratch/sheets/sheet-$last.html"
done

# tidy -errors lists errors and warnings instead of the tidied page; either fails the test
# (exit status 1 means warnings, 2 errors). The window's puzzle, a range with a choice ruled out,
# one from 0, one without a pairing, and a worksheet.
checked=("$page" "$scratch/sheets/sheet-50.html")
for range in 38 0-25 10; do
    checked+=("$scratch/steps-$range.html")
    "$report" --range "$range" --html "$scratch/steps-$range.html"
done
for one in "${checked[@]}"; do
    if ! tidy -errors -quiet "$one" >/dev/null 2>"$scratch/tidy.log"; then
        echo "tidy finds fault with $(basename "$one"):"
        cat "$scratch/tidy.log"
        exit 1
    fi
done

# The reports as koravel-report prints them, for the pages' script to write the same; 1 to 300 has
# too many steps to print a picture of each.
"$report" --range 38 >"$scratch/report-38.txt"
"$report" --range 300 --html "$scratch/steps-300.html"
"$report" --range 300 >"$scratch/report-300.txt"

# Pages whose pictures drew past their edges and whose report lines were cut.
mkdir -p "$scratch/whole"
for range in 1-14 1-16 1-26 1-32 0-15 1-98 6-31 1-200 1-1000; do
    "$report" --range "$range" --html "$scratch/whole/$range.html"
done

# The reports of ranges typed into the page on its own, as koravel-report prints them.
mkdir -p "$scratch/typed"
for range in 1-18 1-26 6-31 0-15 1-38 1-100 13-46 1-6 1-1000; do
    "$report" --range "$range" >"$scratch/typed/$range.txt"
    "$report" --range "$range" --html "$scratch/typed/$range.html"
done

mkdir -p "$scratch/home"
HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_CACHE_HOME=$scratch/home/.cache \
    /usr/bin/python3 "$here/steps_page_test.py" "$page" "$golden" "$screenshots" "$scratch/steps-38.html" \
    "$scratch/report-38.txt" "$scratch/steps-300.html" "$scratch/report-300.txt" "$scratch/whole" "$scratch/sheets" "$alone" "$scratch/typed"
