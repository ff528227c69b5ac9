#!/usr/bin/python3
"""Photographs the steps page's play for the docs, in headless Chromium: 1 to 16 as a pupil sees it
with a couple made, then a hint, and the worksheet and its key as they print on A4; and the page
on its own, koravel.html, with 10 to 33 typed into it and played.

usage: scripts/page_screenshots.py KORAVEL_REPORT KORAVEL_HTML OUTPUT_FOLDER
"""
import base64
import os
import subprocess
import sys
import tempfile

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "page"))
from chromium import start_browser  # noqa: E402  (started as the page's test starts it)

A4 = {"paperWidth": 8.27, "paperHeight": 11.69}


def click_number(browser, number):
    disc = browser.find_elements(By.CSS_SELECTOR, "svg.graph g.numbers > circle")[number - 1]
    ActionChains(browser).move_to_element(disc).click().perform()


def main():
    report, alone, out = sys.argv[1], sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory() as scratch:
        sheet = os.path.join(scratch, "sheet.html")
        subprocess.run([report, "--range", "16", "--worksheet", sheet], check=True)
        browser = start_browser()
        try:
            browser.set_window_size(1000, 1400)
            browser.get("file://" + sheet)
            for number in (7, 9, 8, 3):
                click_number(browser, number)
            browser.execute_script("scrollTo(0, 0)")
            browser.save_screenshot(os.path.join(out, "play-16.png"))
            browser.find_element(By.CSS_SELECTOR, "[data-play=hint]").click()
            browser.execute_script("scrollTo(0, 0)")
            browser.save_screenshot(os.path.join(out, "play-16-hint.png"))
            browser.find_element(By.CSS_SELECTOR, "[data-play=restart]").click()
            pdf = os.path.join(scratch, "sheet.pdf")
            with open(pdf, "wb") as printed:
                printed.write(base64.b64decode(browser.execute_cdp_cmd("Page.printToPDF", A4)["data"]))
            browser.get("file://" + os.path.abspath(alone))
            field = browser.find_element(By.ID, "range")
            field.clear()
            field.send_keys("10-33", Keys.ENTER)
            browser.find_element(By.ID, "play-toggle").click()
            for number in (10, 15, 12, 13):
                click_number(browser, number - 9)
            browser.find_element(By.CSS_SELECTOR, "[data-play=hint]").click()
            browser.execute_script("scrollTo(0, 0)")
            browser.save_screenshot(os.path.join(out, "play-10-33.png"))
        finally:
            browser.quit()
        # The worksheet and its key, a sheet each.
        for page, name in ((1, "worksheet-16"), (2, "worksheet-16-key")):
            subprocess.run(["pdftoppm", "-r", "60", "-png", "-singlefile", "-f", str(page), "-l", str(page), pdf,
                            os.path.join(out, name)], check=True)
    for name in ("play-16", "play-16-hint", "worksheet-16", "worksheet-16-key", "play-10-33"):
        print(f"wrote {os.path.join(out, name)}.png")


if __name__ == "__main__":
    main()
