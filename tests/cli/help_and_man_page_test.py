#!/usr/bin/env python3
"""A program's --help, made from the table of options, against its man page: the man page's
SYNOPSIS names the same options, and its OPTIONS section has an entry for each, with the same
value, and for no other.
usage: help_and_man_page_test.py PROGRAM MAN_PAGE [PROGRAM MAN_PAGE ...]"""
import re
import shlex
import subprocess
import sys

HELP_ENTRY = re.compile(r"^  (--[^ ]+(?: [^ ]+)?) {2,}")
OPTION_NAME = re.compile(r"--[a-z]+")


def from_help(program):
    """Each option with its value as --help shows it: "--svg FILE", "--all[=LIMIT]"."""
    help_text = subprocess.run([program, "--help"], check=True, capture_output=True, text=True).stdout
    return {match.group(1) for line in help_text.splitlines() if (match := HELP_ENTRY.match(line))}


def troff_arguments(text):
    """Split at blanks outside double quotes; a backslash is troff's, not an escape here."""
    lexer = shlex.shlex(text, posix=True)
    lexer.whitespace_split = True
    lexer.escape = ""
    return list(lexer)


def plain(request):
    """A troff request's text as it reads: the font-alternating macros join their arguments."""
    macro, _, rest = request.partition(" ")
    arguments = troff_arguments(rest) if macro in (".B", ".BI", ".BR", ".IR", ".RB", ".I") else [request]
    text = "".join(arguments) if macro in (".BI", ".BR", ".IR", ".RB") else " ".join(arguments)
    return re.sub(r"\\f[A-Z]", "", text).replace("\\-", "-")


def sections(page):
    """The man page's lines, by section."""
    found, current = {}, None
    for line in page.splitlines():
        if line.startswith(".SH "):
            current = line[4:].strip()
            found[current] = []
        elif current:
            found[current].append(line)
    return found


def from_man_page(path):
    with open(path, encoding="utf-8") as page:
        parts = sections(page.read())
    synopsis = set(OPTION_NAME.findall(" ".join(plain(line) for line in parts["SYNOPSIS"])))
    lines = parts["OPTIONS"]
    # An entry's tag, up to the first comma: "--svg FILE, --svg=FILE" is "--svg FILE".
    tags = {plain(tag).split(",")[0].strip() for request, tag in zip(lines, lines[1:]) if request == ".TP"}
    return synopsis, {tag for tag in tags if tag.startswith("--")}


def main():
    faults = []
    arguments = sys.argv[1:]
    for program, man_page in zip(arguments[::2], arguments[1::2]):
        helped = from_help(program)
        synopsis, entries = from_man_page(man_page)
        names = {OPTION_NAME.match(entry).group(0) for entry in helped}
        if synopsis != names:
            faults.append(f"{man_page}: the SYNOPSIS names {sorted(synopsis ^ names)} unlike --help")
        for missing in sorted(helped - entries):
            faults.append(f"{man_page}: no OPTIONS entry for {missing}, which --help shows")
        for extra in sorted(entries - helped):
            faults.append(f"{man_page}: an OPTIONS entry for {extra}, which --help does not show")
        print(f"{program}: {len(helped)} options, each in {man_page} as in --help")
    for fault in faults:
        print("FAILED:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
