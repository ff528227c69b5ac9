"""Debian's Chromium, headless, driven through Selenium: for the steps page's test and its
benchmark."""
import os

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def start_browser(script=True, logs=False):
    """A 1400x1000 window; logs keeps the browser's console and network log, which the
    benchmark leaves off so as not to time it."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    options.add_argument("--headless=new")
    options.add_argument("--window-size=1400,1000")
    options.add_argument("--disable-gpu")
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    if not script:
        options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
    if logs:
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
