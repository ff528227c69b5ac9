#!/usr/bin/python3
"""The steps page printed by headless Chromium's own printing (Page.printToPDF, A4), for each range
given: the page's size beside the PDF's time, size and pages, and whether it prints a picture or
the final pairing's couples. The best of a few prints after one that warms up.

usage: page_print_bench.py KORAVEL_REPORT LAST [LAST ...]
"""
import base64
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "page"))
from chromium import start_browser  # noqa: E402  (started as the page's test starts it)

ROUNDS = 3
A4 = {"paperWidth": 8.27, "paperHeight": 11.69}


def printed(browser):
    started = time.perf_counter()
    pdf = base64.b64decode(browser.execute_cdp_cmd("Page.printToPDF", A4)["data"])
    return time.perf_counter() - started, pdf


def main():
    report, lasts = sys.argv[1], sys.argv[2:]
    browser = start_browser()
    try:
        with tempfile.TemporaryDirectory() as scratch:
            print(f"{'range':>9} {'page':>9} {'print':>8} {'PDF':>9} {'pages':>6}  on paper")
            for last in lasts:
                page = os.path.join(scratch, f"steps-{last}.html")
                subprocess.run([report, "--range", last, "--html", page], check=True)
                browser.get("file://" + page)
                while browser.execute_script("return document.getElementById('report').hasAttribute('aria-busy')"):
                    time.sleep(0.05)
                printed(browser)
                seconds, pdf = min((printed(browser) for _ in range(ROUNDS)), key=lambda result: result[0])
                pages = pdf.count(b"/Type /Page") - pdf.count(b"/Type /Pages")
                pictured = browser.execute_script(
                    "return !document.querySelector('.picture').classList.contains('unprinted')")
                print(f"{'1-' + last:>9} {os.path.getsize(page) / 1e6:>7.2f}MB {seconds:>7.2f}s "
                      f"{len(pdf) / 1e6:>7.2f}MB {pages:>6}  {'pictures' if pictured else 'the couples'}")
    finally:
        browser.quit()


if __name__ == "__main__":
    main()
