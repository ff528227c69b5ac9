#!/usr/bin/env python3
"""Every room of src/ uses only the rooms that docs/architecture.md allows it: each #include of
another room's header ("report/report.h") and each koravel_ library a room links is checked
against the table's "may use" column, and every room has its row. Then a planted include that
breaks the layering must be found in a copy of the tree.
usage: rooms_test.py SOURCE_DIR"""
import pathlib
import re
import shutil
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/[^"]+"', re.MULTILINE)
LINKED = re.compile(r"\bkoravel_([a-z0-9_]+)")


def allowed_uses(source):
    """The rooms each room may use, from the architecture's table."""
    table = {}
    for line in (source / "docs" / "architecture.md").read_text().splitlines():
        row = re.match(r"\| `src/([a-z0-9_]+)/` \|.*\| ([^|]*) \|$", line)
        if row:
            uses = re.sub(r"\([^)]*\)", "", row.group(2))
            table[row.group(1)] = {word.strip() for word in uses.split(",")}
    return table


def room_of(library, rooms):
    """The room a koravel_ library belongs to: koravel_form_table_headers is form's."""
    matches = [room for room in rooms if library == room or library.startswith(room + "_")]
    return max(matches, key=len) if matches else None


def faults(source):
    table = allowed_uses(source)
    rooms = sorted(path.name for path in (source / "src").iterdir() if path.is_dir())
    found = [f"src/{room}/ has no row in docs/architecture.md" for room in rooms if room not in table]
    found += [f"docs/architecture.md names src/{room}/, which does not exist" for room in table if room not in rooms]
    for room in rooms:
        may_use = table.get(room, set()) | {room}
        for path in sorted((source / "src" / room).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                for used in INCLUDE.findall(path.read_text()):
                    if used in rooms and used not in may_use:
                        found.append(f"{path.relative_to(source)} includes {used}/, which src/{room}/ may not use")
            elif path.name == "CMakeLists.txt":
                for linked in LINKED.findall(path.read_text()):
                    used = room_of(linked, rooms)
                    if used and used not in may_use:
                        found.append(f"{path.relative_to(source)} links koravel_{linked}, which src/{room}/ may not use")
    return found


def main():
    source = pathlib.Path(sys.argv[1])
    found = faults(source)
    for fault in found:
        print("FAILED:", fault)
    if found:
        return 1
    print("ok: every room uses only the rooms the architecture allows it")
    # The check must see a planted include: the search may use no other room.
    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch)
        shutil.copytree(source / "src", copy / "src")
        shutil.copytree(source / "docs", copy / "docs")
        planted = copy / "src" / "search" / "range_search.cpp"
        planted.write_text('#include "report/report.h"\n' + planted.read_text())
        if not any("range_search.cpp includes report/" in fault for fault in faults(copy)):
            print("FAILED: an include of report/ planted in src/search/ was not found")
            return 1
    print("ok: an include that breaks the layering is found")
    return 0


if __name__ == "__main__":
    sys.exit(main())
