#!/usr/bin/python3
"""The page on its own, koravel.html, in headless Chromium: its size beside its budget of 1 MB,
and for each range typed into it the time from the form's submission until the page's search has
written the new page's report and the browser has drawn a frame, beside its budget (0.5 s up to
200 numbers, 3 s beyond): the median of a few rounds; beside it, koravel-report writing the same
page, whose plan of the partners' pieces the page makes only after it is drawn.

usage: page_typed_bench.py KORAVEL_HTML KORAVEL_REPORT LAST [LAST ...]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "page"))
from chromium import start_browser  # noqa: E402  (started as the page's test starts it)

ROUNDS = 5

# Milliseconds from the range's submission to a frame drawn after its report is written.
TYPED = """
const done = arguments[arguments.length - 1];
const start = performance.now();
document.getElementById('range').value = arguments[0];
document.querySelector('.range-form').requestSubmit();
const wait = () => document.getElementById('report').hasAttribute('aria-busy') ? setTimeout(wait, 1)
  : requestAnimationFrame(() => done(performance.now() - start));
wait();
"""


def written_by_koravel_report(koravel_report, last):
    """Seconds koravel-report takes to write the same page, its search and its pieces' plan."""
    with tempfile.TemporaryDirectory() as scratch:
        start = time.perf_counter()
        subprocess.run([koravel_report, "--range", last, "--html", os.path.join(scratch, "page.html")], check=True)
        return time.perf_counter() - start


def main():
    page, koravel_report, lasts = sys.argv[1], sys.argv[2], sys.argv[3:]
    size = os.path.getsize(page)
    print(f"koravel.html: {size / 1e6:.2f} MB (budget 1 MB)")
    with tempfile.TemporaryDirectory() as home:
        os.environ["HOME"] = home
        browser = start_browser()
        try:
            browser.get("file://" + os.path.abspath(page))
            print(f"{'range':>8} {'typed':>9} {'budget':>8} {'koravel-report':>15}")
            for last in lasts:
                times = []
                for _ in range(ROUNDS):
                    browser.get("file://" + os.path.abspath(page))
                    times.append(browser.execute_async_script(TYPED, last))
                budget = 500 if int(last) <= 200 else 3000
                floor = written_by_koravel_report(koravel_report, last) * 1000
                print(f"{'1-' + last:>8} {statistics.median(times):>7.0f}ms {budget:>6}ms {floor:>13.0f}ms")
        finally:
            browser.quit()


if __name__ == "__main__":
    main()
