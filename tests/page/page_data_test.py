#!/usr/bin/env python3
"""The steps page's data, parsed as its script parses it, against what it must mean: the keys
that docs/page-data.md names and no others, the report written back from the blocks line for
line as koravel-report prints it, each candidate's line once, and a picture whose last pass
pairs every number and whose end shows the pairing, the hostess's couple as the answer.
usage: page_data_test.py KORAVEL_REPORT"""
import json
import re
import subprocess
import sys
import tempfile

STEP_KEYS = {"heading", "description", "legendHeight", "couples", "badges", "takenToggled", "rings", "outlines",
             "legendRows", "focus"}
BLOCK_KEYS = {"step", "linesBefore", "candidates", "droppedCandidates", "linesAfter"}
SECTION = re.compile(r'<section class="step" id="([^"]+)">')
DATA = re.compile(r'<script type="application/json" id="page-data">(.*?)</script>', re.S)


def page_of(program, *arguments):
    with tempfile.NamedTemporaryFile(suffix=".html") as page:
        subprocess.run([program, *arguments, "--html", page.name], check=True)
        text = open(page.name, encoding="utf-8").read()
    return text, json.loads(DATA.search(text).group(1))


def report_lines(report):
    """The report as the page's script writes it, with the step of each line (None between)."""
    written, candidates = [], []
    for block in report["blocks"]:
        if isinstance(block, str):
            written.append((None, block))
            continue
        assert set(block) <= BLOCK_KEYS and "step" in block, f"a block with keys {sorted(block)}"
        assert not ("candidates" in block and "droppedCandidates" in block), block["step"]
        if "candidates" in block:
            candidates = block["candidates"]
        if "droppedCandidates" in block:
            dropped = set(block["droppedCandidates"])
            assert dropped <= set(candidates), f"{block['step']} drops lines it did not have"
            candidates = [line for line in candidates if line not in dropped]
        own = [report["lines"][line] for line in candidates] if {"candidates", "droppedCandidates"} & set(block) else []
        for line in block.get("linesBefore", []) + own + block.get("linesAfter", []):
            written.append((block["step"], line))
    return written


def states(picture):
    """Each step's couples' roles and taken numbers, from the changes of the steps up to it."""
    roles, taken = {}, set()
    for step in picture["steps"]:
        assert set(step) == STEP_KEYS, f"a step with keys {sorted(step)}"
        for couple, role in zip(step["couples"][::2], step["couples"][1::2]):
            assert 0 <= role <= len(picture["roles"]), f"role {role}"
            roles[couple] = role
        taken ^= set(step["takenToggled"])
        yield dict(roles), set(taken)


def check(program, first, last, couples):
    arguments = [] if (first, last) == (1, 18) else ["--range", f"{first}-{last}"]
    text, data = page_of(program, *arguments)
    assert set(data) == {"picture", "report", "solution"}
    sections = SECTION.findall(text)
    picture, report = data["picture"], data["report"]
    assert len(picture["steps"]) == len(sections), f"{len(picture['steps'])} steps for {len(sections)} sections"

    printed = subprocess.run([program, *arguments], check=True, capture_output=True, text=True).stdout.splitlines()
    written = report_lines(report)
    assert [line for _, line in written] == printed, "the page's report differs from koravel-report's"
    steps = [step for step, _ in written if step is not None]
    assert set(steps) <= set(sections), f"lines of steps without a section: {set(steps) - set(sections)}"
    assert len(set(report["lines"])) == len(report["lines"]), "a candidate's line kept twice"
    shown = list(states(picture))
    assert shown[-2][1] == set(range(last - first + 1)), "the last pass leaves numbers unpaired"
    final_roles = [picture["roles"][role - 1] for role in shown[-1][0].values() if role > 0]
    assert final_roles.count("answer") == 1, "the hostess's couple is the answer"
    assert set(final_roles) <= {"paired", "tried", "answer"} and len(final_roles) == couples, \
        f"the end shows {final_roles}, not the pairing's {couples} couples"
    print(f"{first} to {last}: {len(sections)} steps, {len(printed)} report lines, as koravel-report prints them")
    return sections, report


def main():
    program = sys.argv[1]
    sections, report = check(program, 1, 18, 9)
    blocks = [block for block in report["blocks"] if isinstance(block, dict)]
    kept = report["lines"] + [line for block in blocks for line in block.get("linesBefore", []) + block.get("linesAfter", [])]
    for line in (" 1+ 3=  4", "12+13= 25"):
        assert kept.count(line) == 1, f"{line!r} is kept {kept.count(line)} times"
    assert [block["step"] for block in blocks] == sections, "one block of lines a step, in order"
    assert "candidates" in blocks[0] and all("droppedCandidates" in block for block in blocks[1:6]), \
        "pass 1 lists its candidates, passes 2 to 6 drop some"
    _, report = check(program, 1, 38, 19)
    after = {block["step"]: block.get("linesBefore", []) for block in report["blocks"] if isinstance(block, dict)}
    assert after["pass=11.1"][0].startswith("Ruled out  3+ 1=  4: "), after["pass=11.1"]
    assert after["pass=11.2"] == ["Forced, the rest ruled out:  3+22= 25"], after["pass=11.2"]
    check(program, 1, 26, 13)
    return 0


if __name__ == "__main__":
    sys.exit(main())
