#!/usr/bin/python3
"""The steps page in a real browser: Debian's Chromium, headless, driven through Selenium.

Each step is read against the pass table below, which is this test's own: the lines marked in
the report, the couples drawn in the picture and their line styles. Also the buttons, keys,
address and Back; contrast in the light and the dark scheme; the page without script; and the
browser's own log of every request. Run by steps_page_test.sh with the page, the expected
reports and a folder for a screenshot of each step.
"""

import base64
import html
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import chromium

(PAGE, GOLDEN_DIR, SCREENSHOT_DIR, CHOICES_PAGE, CHOICES_TEXT, LARGE_PAGE, LARGE_TEXT, WHOLE_DIR,
 SHEETS_DIR, PAGE_ALONE, TYPED_DIR) = sys.argv[1:12]
PAGE_URL = "file://" + os.path.abspath(PAGE)
CHOICES_URL = "file://" + os.path.abspath(CHOICES_PAGE)
LARGE_URL = "file://" + os.path.abspath(LARGE_PAGE)

# Pass: (candidate couples in the order written, forced pairings in the order written).
PASSES = [
    ("1+3 1+8 1+15 2+7 2+14 3+6 3+13 4+5 4+12 5+11 6+10 7+9 7+18 8+17 9+16 10+15 11+14 12+13",
     "7+18 8+17 9+16"),
    ("1+3 1+15 2+14 3+6 3+13 4+5 4+12 5+11 6+10 10+15 11+14 12+13", "2+14"),
    ("1+3 1+15 3+6 3+13 4+5 4+12 5+11 6+10 10+15 12+13", "5+11"),
    ("1+3 1+15 3+6 3+13 4+12 6+10 10+15 12+13", "4+12"),
    ("1+3 1+15 3+6 3+13 6+10 10+15", "3+13"),
    ("1+15 6+10 10+15", "1+15 6+10"),
    ("", ""),
]
PARTNERS = [15, 14, 13, 12, 11, 10, 18, 17, 16, 6, 5, 4, 3, 2, 1, 9, 8, 7]
ANSWER = (1, 15)
# Per pass, the numbers with one candidate left that forced its pairings, ringed in its picture.
LONE = [(16, 17, 18), (2,), (11,), (4,), (13,), (1, 6), ()]
STEP_IDS = [f"pass={number}" for number in range(1, len(PASSES) + 1)] + ["final"]


def couples(text):
    return [tuple(int(n) for n in couple.split("+")) for couple in text.split()]


def couple_line(x, y):
    return "%2d+%2d=%3d" % (x, y, x + y)


def expected_marks(step):
    if step == len(PASSES):
        return ["Done - all possible unique pairings assigned:"] + [
            couple_line(x, partner) for x, partner in enumerate(PARTNERS, start=1)]
    candidates, forced = PASSES[step]
    return ([f"Pass {step + 1} looking for forced pairings"]
            + [couple_line(x, y) for x, y in couples(candidates)]
            + ["Unique final pairing! " + couple_line(x, y) for x, y in couples(forced)])


def expected_drawing(step):
    """The couples drawn at a step, by role, and the numbers drawn as taken."""
    if step == len(PASSES):
        final = {(x, y) for x, y in enumerate(PARTNERS, start=1) if x < y} - {ANSWER}
        return {"candidate": set(), "dropped": set(), "forced": set(), "paired": final, "answer": {ANSWER},
                "taken": set(), "ringed": {ANSWER[1]}}
    earlier = {couple for _, forced in PASSES[:step] for couple in couples(forced)}
    before = set(couples(PASSES[step - 1][0])) if step > 0 else set()
    return {
        "candidate": set(couples(PASSES[step][0])),
        "dropped": before - set(couples(PASSES[step][0])) - earlier,
        "forced": set(couples(PASSES[step][1])),
        "paired": earlier,
        "answer": set(),
        "taken": {number for couple in earlier for number in couple},
        "ringed": set(LONE[step]),
    }


# The shown step's picture as couples: a line belongs to the graph when both its ends lie on
# number circles, and is drawn unless it is hidden; the legend's sample lines are not the graph's.
READ_DRAWING = """
const sections = [...document.querySelectorAll('section.step')].filter((s) => !s.hidden);
if (sections.length !== 1) return {shown: sections.length};
const svg = document.querySelector('.steps > .picture svg.graph');
const drawnNow = (element) => getComputedStyle(element).display !== 'none';
const nodes = [...svg.querySelectorAll('circle.number')]
  .map((c) => ({x: +c.getAttribute('cx'), y: +c.getAttribute('cy'), circle: c,
                label: c.nextElementSibling.textContent}))
  .filter((n) => /^[0-9]+$/.test(n.label));
const at = (x, y) => nodes.find((n) => Math.abs(n.x - x) < 0.5 && Math.abs(n.y - y) < 0.5);
const drawn = {shown: 1, candidate: [], dropped: [], forced: [], paired: [], tried: [], "ruled-out": [], answer: [],
               styles: {}, heading: svg.querySelector('text').textContent,
               taken: nodes.filter((n) => n.circle.classList.contains('taken')).map((n) => +n.label),
               ringed: [...svg.querySelectorAll('circle.ring')].filter(drawnNow)
                 .map((r) => at(+r.getAttribute('cx'), +r.getAttribute('cy'))).filter((n) => n).map((n) => +n.label),
               outlined: [...svg.querySelectorAll('circle.outline')].filter(drawnNow)
                 .map((r) => at(+r.getAttribute('cx'), +r.getAttribute('cy'))).filter((n) => n).map((n) => +n.label)};
// A couple is a line, or a path's segment: "M x y L x y", or an arc outside the circle for
// numbers close together, "M x y C ... x y" or "M x y L ... A ... L x y". The thin couples of a
// role share one path.
const segments = (line) => {
  if (line.tagName === 'line')
    return [[+line.getAttribute('x1'), +line.getAttribute('y1'), +line.getAttribute('x2'), +line.getAttribute('y2')]];
  return line.getAttribute('d').split('M').filter((part) => part.trim()).map((part) => {
    const d = part.replace(/[LCA]/g, ' ').trim().split(/\\s+/).map(Number);
    return [d[0], d[1], d[d.length - 2], d[d.length - 1]];
  });
};
for (const line of svg.querySelectorAll('line, path')) {
  if (!drawnNow(line)) continue;
  const role = line.getAttribute('class');
  const style = getComputedStyle(line);
  for (const [x1, y1, x2, y2] of segments(line)) {
    const a = at(x1, y1);
    const b = at(x2, y2);
    if (!a || !b) continue;
    drawn[role].push([+a.label, +b.label].sort((p, q) => p - q));
    drawn.styles[role] = {width: parseFloat(style.strokeWidth), dashed: style.strokeDasharray !== 'none'};
  }
}
drawn.legend = [...document.querySelectorAll('.steps > .picture svg.legend g.rows text')].map((t) => t.textContent);
return drawn;
"""

# The report's marked lines: each marked block's text, line by line, whose inline text boxes are
# highlighted as wide as each line.
READ_STATE = """
const blocks = [...document.querySelectorAll('#report .step-lines[aria-current="step"]')];
const texts = blocks.flatMap((block) => [...block.querySelectorAll('.text')]);
const report = document.getElementById('report');
const box = report.getBoundingClientRect();
const base = getComputedStyle(report).backgroundColor;
const lines = texts.flatMap((text) => [...text.getClientRects()]);
return {
  hash: location.hash,
  marks: blocks.flatMap((block) => block.textContent.split('\\n').slice(0, -1)),
  marksHighlighted: texts.length > 0 && texts.every((m) => getComputedStyle(m).backgroundColor !== base)
                    && blocks.every((b) => getComputedStyle(b).outlineStyle === 'solid'),
  marksInView: lines.length > 0 && lines.every((line) =>
    line.top >= Math.max(box.top, 0) - 0.5 && line.bottom <= Math.min(box.bottom, innerHeight) + 0.5),
  current: [...document.querySelectorAll('.step-links [aria-current]')].map((e) => e.textContent),
  status: document.getElementById('status').textContent,
  live: document.getElementById('status').getAttribute('aria-live'),
};
"""

# Pairs of colours that must be told apart, as [what, foreground, background].
READ_COLOUR_PAIRS = """
const colour = (element, property) => getComputedStyle(element)[property];
const body = document.body;
const pairs = [['text', colour(body, 'color'), colour(body, 'backgroundColor')]];
const background = colour(body, 'backgroundColor');
pairs.push(['link', colour(document.querySelector('a'), 'color'), background]);
pairs.push(['key hint', colour(document.querySelector('.keys'), 'color'), background]);
const button = document.querySelector('button');
pairs.push(['button', colour(button, 'color'), colour(button, 'backgroundColor')]);
for (const mark of document.querySelectorAll('#report [aria-current] .text'))
  pairs.push(['marked line', colour(mark, 'color'), colour(mark, 'backgroundColor')]);
const picture = document.querySelector('.steps > .picture');
const svgBackground = colour(picture.querySelector('rect.background'), 'fill');
const drawnNow = (element) => getComputedStyle(element).display !== 'none';
for (const line of [...picture.querySelectorAll('svg line, svg path')].filter(drawnNow))
  pairs.push([line.getAttribute('class') + ' line', colour(line, 'stroke'), svgBackground]);
for (const text of picture.querySelectorAll('svg text')) {
  const circle = text.previousElementSibling;
  const onCircle = circle && circle.tagName === 'circle' && text.getAttribute('class');
  pairs.push(['picture text', colour(text, 'fill'), onCircle ? colour(circle, 'fill') : svgBackground]);
}
return pairs;
"""


def rgb(css):
    values = css[css.index("(") + 1:css.index(")")].replace(",", " ").split()
    return [float(v) for v in values[:3]]


def contrast(foreground, background):
    def luminance(colour):
        linear = [c / 255 for c in colour]
        linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in linear]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    lighter, darker = sorted((luminance(rgb(foreground)), luminance(rgb(background))), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def shown_summary(browser):
    return browser.find_element(By.CSS_SELECTOR, "section.step:not([hidden]) .summary").text


def open_page(browser, url):
    """Opens the page and waits, on a deadline that a loaded machine keeps, for its script to have
    written the report."""
    browser.get("about:blank")
    browser.get(url)
    WebDriverWait(browser, 60).until(
        lambda b: not b.execute_script("return document.getElementById('report').hasAttribute('aria-busy')"))


def report_text(browser):
    return browser.execute_script("return document.getElementById('report').textContent")


def print_preview(browser):
    """What the page prints: its beforeprint and afterprint run around Chromium's own printing, and
    the test reads, between them, the step sections with their copies of the picture."""
    browser.execute_script("""
window.printed = null;
addEventListener('beforeprint', () => {
  window.printed = [...document.querySelectorAll('section.step')].map((section) => {
    const copy = section.querySelector('.picture.printed svg.graph');
    return {heading: section.querySelector('h2').textContent, picture: copy ? copy.querySelector('text').textContent : null};
  });
  window.reportPrinted = !document.body.classList.contains('prints-no-report');
}, {once: true});""")
    browser.execute_cdp_cmd("Page.printToPDF", {})
    return browser.execute_script("return [window.printed, document.querySelectorAll('.picture.printed').length, "
                                  "window.reportPrinted]")


class InChromium(unittest.TestCase):
    """A test class with a headless Chromium of its own, kept for all its tests; LOGS keeps the
    browser's console and network log."""
    LOGS = False

    @classmethod
    def setUpClass(cls):
        cls.browser = chromium.start_browser(logs=cls.LOGS)
        cls.addClassCleanup(cls.browser.quit)


class StepsPage(InChromium):
    LOGS = True

    def setUp(self):
        self.use_scheme("light")
        open_page(self.browser, PAGE_URL)

    def use_scheme(self, scheme):
        self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                     {"features": [{"name": "prefers-color-scheme", "value": scheme}]})

    def state(self):
        return self.browser.execute_script(READ_STATE)

    def click(self, label):
        self.browser.find_element(By.XPATH, f"//button[text()='{label}']").click()

    def disabled_buttons(self):
        buttons = self.browser.find_elements(By.CSS_SELECTOR, "button[data-go]")
        return {button.get_attribute("data-go") for button in buttons if button.get_attribute("aria-disabled") == "true"}

    def press(self, key):
        self.browser.find_element(By.TAG_NAME, "body").send_keys(key)

    def assert_at_step(self, step, context):
        state = self.state()
        self.assertEqual(state["marks"], expected_marks(step), context)
        self.assertEqual(state["current"], ["Final" if step == len(PASSES) else f"Pass {step + 1}"], context)
        self.assertTrue(state["status"].startswith(f"Step {step + 1} of {len(STEP_IDS)}, "), state["status"])
        return state

    def test_each_step_marks_its_lines_and_draws_its_couples(self):
        os.makedirs(SCREENSHOT_DIR, exist_ok=True)
        for step, step_id in enumerate(STEP_IDS):
            if step > 0:
                self.click("Next")
            state = self.assert_at_step(step, step_id)
            self.assertEqual(state["hash"], "" if step == 0 else "#" + step_id)
            self.assertTrue(state["marksHighlighted"], f"{step_id}: the marked lines have a background and a box")
            self.assertTrue(state["marksInView"], f"{step_id}: the marked lines are scrolled into view")
            self.assertEqual(state["live"], "polite")
            drawn = self.browser.execute_script(READ_DRAWING)
            self.assertEqual(drawn["shown"], 1, f"{step_id}: one step is shown")
            expected = expected_drawing(step)
            for role in ("candidate", "dropped", "forced", "paired", "answer"):
                self.assertEqual({tuple(c) for c in drawn[role]}, expected[role], f"{step_id}: {role} couples")
                self.assertEqual(len(drawn[role]), len(expected[role]), f"{step_id}: each {role} couple once")
            self.assertEqual(set(drawn["taken"]), expected["taken"], f"{step_id}: numbers drawn as taken")
            self.assertEqual(set(drawn["ringed"]), expected["ringed"], f"{step_id}: numbers ringed")
            styles = drawn["styles"]
            if "candidate" in styles:
                self.assertLess(styles["candidate"]["width"], 2, "candidates are thin")
            for role in ("forced", "paired"):
                if role in styles:
                    self.assertGreaterEqual(styles[role]["width"], 4, f"{role} couples are thick")
                    self.assertEqual(styles[role]["dashed"], role == "forced", f"only {role} couples are dashed")
            self.browser.save_screenshot(os.path.join(SCREENSHOT_DIR, f"step-{step + 1}.png"))
        self.assertTrue(shown_summary(self.browser).startswith("The hostess, 1, dances with 15."))
        open_page(self.browser, PAGE_URL + "#pass=5")
        why = shown_summary(self.browser)
        self.assertTrue(why.endswith("3+13 is forced: 13 has only one candidate left: 3."), why)

    def test_buttons_keys_and_address_move_between_steps(self):
        last = len(STEP_IDS) - 1
        moves = [
            (lambda: self.click("Last"), last),
            (lambda: self.click("Next"), last),  # stays at the end
            (lambda: self.click("Previous"), last - 1),
            (lambda: self.click("First"), 0),
            (lambda: self.click("Previous"), 0),  # stays at the start
            (lambda: self.press(Keys.ARROW_RIGHT), 1),
            (lambda: self.press(Keys.ARROW_RIGHT), 2),
            (lambda: self.press(Keys.ARROW_LEFT), 1),
            (lambda: self.press(Keys.END), last),
            (lambda: self.press(Keys.HOME), 0),
            (lambda: self.browser.find_element(By.LINK_TEXT, "Pass 5").click(), 4),
            (lambda: self.browser.back(), 0),
            (lambda: self.browser.back(), last),
            (lambda: self.browser.forward(), 0),
        ]
        for number, (move, step) in enumerate(moves):
            move()
            self.assert_at_step(step, f"move {number}")
            at_an_end = {"first": step == 0, "previous": step == 0, "next": step == last, "last": step == last}
            self.assertEqual(self.disabled_buttons(), {name for name, ends in at_an_end.items() if ends},
                             f"move {number}: only the buttons that lead nowhere are marked disabled")

    def test_a_linked_step_opens_at_that_step(self):
        for step, step_id in [(2, "pass=3"), (len(PASSES), "final"), (0, "nonsense")]:
            open_page(self.browser, PAGE_URL + "#" + step_id)
            self.assert_at_step(step, step_id)
            self.assertEqual(self.browser.execute_script("return window.scrollY"), 0, "the page opens at its top")
            notice = self.browser.find_element(By.ID, "notice")
            self.assertEqual(notice.is_displayed(), step_id == "nonsense", step_id)
        self.assertEqual(notice.text, "This page has no step \u201cnonsense\u201d: the first step is shown.")
        self.click("Next")
        self.assertFalse(notice.is_displayed(), "the notice goes with the first move")

    def test_in_the_report_the_keys_scroll_it_and_leave_the_step(self):
        report = self.browser.find_element(By.ID, "report")
        report.click()
        for key in (Keys.END, Keys.ARROW_RIGHT, Keys.ARROW_DOWN):
            report.send_keys(key)
        self.assert_at_step(0, "keys in the report")
        self.assertGreater(self.browser.execute_script("return arguments[0].scrollTop", report), 0, "End scrolls it")

    def test_the_report_is_the_report_as_text(self):
        # The window's puzzle, one with couples tried and ruled out, and one whose passes drop
        # couples from long lists: each as koravel-report prints it.
        for url, text in [(PAGE_URL, os.path.join(GOLDEN_DIR, "with_progress.txt")), (CHOICES_URL, CHOICES_TEXT),
                          (LARGE_URL, LARGE_TEXT)]:
            with open(text, encoding="utf-8") as printed:
                expected = printed.read()
            open_page(self.browser, url)
            self.assertEqual(report_text(self.browser), expected, url)

    def test_colours_keep_their_contrast_in_light_and_dark(self):
        for scheme in ("light", "dark"):
            self.use_scheme(scheme)
            for step_id in ("pass=3", "final"):
                open_page(self.browser, PAGE_URL + "#" + step_id)
                for what, foreground, background in self.browser.execute_script(READ_COLOUR_PAIRS):
                    self.assertGreaterEqual(contrast(foreground, background), 4.5,
                                            f"{scheme}, {step_id}: {what} {foreground} on {background}")
                os.makedirs(SCREENSHOT_DIR, exist_ok=True)
                self.browser.save_screenshot(os.path.join(SCREENSHOT_DIR, f"{scheme}-{step_id.replace('=', '-')}.png"))
            body = self.browser.execute_script("return getComputedStyle(document.body).backgroundColor")
            self.assertEqual(sum(rgb(body)) > 3 * 128, scheme == "light", f"{scheme} scheme: background {body}")

    def test_no_request_leaves_the_page_and_the_console_stays_quiet(self):
        for log in ("performance", "browser"):
            self.browser.get_log(log)  # what the tests before it left
        for step_id in STEP_IDS:
            open_page(self.browser, PAGE_URL + "#" + step_id)
        requests = set()
        for entry in self.browser.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                requests.add(message["params"]["request"]["url"].split("#")[0])
        self.assertEqual(requests - {"about:blank"}, {PAGE_URL})
        self.assertEqual(self.browser.get_log("browser"), [])


    def test_the_policy_runs_the_pages_own_script_and_no_other(self):
        self.assertTrue(self.browser.find_element(By.CSS_SELECTOR, ".controls").is_displayed(), "the page's script ran")
        planted = self.browser.execute_script(
            "const planted = document.createElement('script');"
            "planted.textContent = 'window.plantedRan = true';"
            "document.body.append(planted);"
            "return window.plantedRan === true")
        self.assertFalse(planted, "an inline script that the policy does not name runs")
        refusals = [entry["message"] for entry in self.browser.get_log("browser")]
        self.assertTrue(refusals and all("Content Security Policy" in refusal for refusal in refusals), refusals)

    def test_printed_every_step_shows_with_its_picture_and_the_whole_report(self):
        printed, left, report_printed = print_preview(self.browser)
        self.assertTrue(report_printed)
        headings = [f"Pass {number} of {len(PASSES)}" for number in range(1, len(PASSES) + 1)] + ["The final assignment"]
        pictures = [f"Square-sum couples at pass {number}" for number in range(1, len(PASSES) + 1)]
        self.assertEqual([step["heading"] for step in printed], headings)
        self.assertEqual([step["picture"] for step in printed], pictures + ["The final assignment"],
                         "each step is printed with its own picture")
        self.assertEqual(left, 0, "the copies go after printing")
        self.assertEqual(self.state()["current"], ["Pass 1"], "the step shown stays")
        self.assertEqual(self.browser.execute_script(READ_DRAWING)["heading"], "Square-sum couples at pass 1")
        self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        self.addCleanup(self.browser.execute_cdp_cmd, "Emulation.setEmulatedMedia", {"media": ""})
        for section in self.browser.find_elements(By.CSS_SELECTOR, "section.step"):
            self.assertTrue(section.find_element(By.TAG_NAME, "h2").is_displayed(), "every step is printed")
        self.assertFalse(self.browser.find_element(By.CSS_SELECTOR, ".controls").is_displayed(), "no buttons on paper")
        report = self.browser.find_element(By.ID, "report")
        heights = self.browser.execute_script("return [arguments[0].clientHeight, arguments[0].scrollHeight]", report)
        self.assertEqual(heights[0], heights[1], "the report is printed whole, not cut at its scrolling height")

    def test_a_large_page_prints_its_couples_and_not_its_picture_nor_report_and_says_so(self):
        open_page(self.browser, LARGE_URL + "#pass=3")
        printed, _, report_printed = print_preview(self.browser)
        self.assertEqual({step["picture"] for step in printed}, {None})
        self.assertFalse(report_printed, "its 81,951 report lines are too many to print")
        self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        self.addCleanup(self.browser.execute_cdp_cmd, "Emulation.setEmulatedMedia", {"media": ""})
        self.browser.execute_script("dispatchEvent(new Event('beforeprint'))")
        self.assertFalse(self.browser.find_element(By.ID, "report").is_displayed())
        self.assertEqual(self.browser.find_element(By.CSS_SELECTOR, ".report-print-note").text,
                         "The report's lines are too many to print here; koravel-report --range 1-300 prints them.")
        self.assertFalse(self.browser.find_element(By.CSS_SELECTOR, ".steps > .picture").is_displayed())
        pairing = self.browser.find_element(By.CSS_SELECTOR, ".printed-pairing")
        self.assertTrue(pairing.text.startswith("The final pairing\nThe picture is not printed: on paper its numbers "
                                                "would be smaller than 6 pt. The final pairing's couples:"), pairing.text)
        self.assertEqual(len(pairing.find_elements(By.TAG_NAME, "li")), 150)


# 1 to 38: where forced pairings stop, the search tries couples, and rules out the one that would
# leave no pairing. The test's own account of the steps around it: (step id, link, marked lines,
# couples tried and ruled out in the picture, numbers ringed, numbers outlined as a proof's odd
# groups).
TRIED_BEFORE = {(7, 18), (9, 16), (5, 20), (11, 25), (6, 10), (2, 14)}
CHOICE_STEPS = [
    ("pass=8.1", "Try 14+2", ["Nothing forced: trying 14+ 2= 16 (14 has 2 candidates)"],
     {"tried": TRIED_BEFORE, "ruled-out": set()}, {14}, set()),
    ("pass=11.1", "Rule out 3+1", ["Ruled out  3+ 1=  4: 6 groups of odd counts, {8}, {12, 22, 24, 27, 37}, {19}, "
                                   "{21}, {32}, {34}, could pair outside only with the 4 numbers 4, 15, 17 and 30"],
     {"tried": TRIED_BEFORE, "ruled-out": {(1, 3)}}, {4, 15, 17, 30}, {8, 12, 19, 21, 22, 24, 27, 32, 34, 37}),
    ("pass=11.2", "Forced 3+22", ["Forced, the rest ruled out:  3+22= 25"],
     {"tried": TRIED_BEFORE, "forced": {(3, 22)}, "ruled-out": set()}, {3}, set()),
]
# Passes, couples tried, the couple ruled out and the one it forces, the final step.
CHOICES_STEP_COUNT = 18 + 8 + 1 + 1 + 1

# The shown picture's width and its number labels' size in CSS pixels, and how far its section
# lets it be scrolled.
READ_PICTURE_SIZE = """
const picture = document.querySelector('.steps > .picture');
const svg = picture.querySelector('svg.graph');
const width = svg.getBoundingClientRect().width;
const label = svg.querySelector('circle.number + text');
return {width: width, reachable: picture.scrollWidth,
        label: parseFloat(label.getAttribute('font-size')) * width / svg.viewBox.baseVal.width};
"""


def is_square(number):
    return round(number ** 0.5) ** 2 == number


def named_couple(hint):
    """The couple a hint has the pupil make: a number and its one partner, or a partner that leads
    to a pairing."""
    only = re.search(r"(\d+) can dance only with (\d+)", hint)
    if only:
        return int(only.group(1)), int(only.group(2))
    fewest = re.search(r"(\d+) has the fewest partners left, ([\d, and]+); (?:only (\d+) leads|([\d, and]+) lead"
                       r"|both lead|each leads)", hint)
    assert fewest, hint
    leading = fewest.group(3) or fewest.group(4) or fewest.group(2)
    return int(fewest.group(1)), int(re.findall(r"\d+", leading)[0])


class StepsPageToTry(InChromium):
    """Try it yourself on the window's puzzle: couples made by clicks and by the keyboard alone,
    a sum that is not a square refused, Undo, the puzzle solved, and the steps back as they were."""
    LOGS = True

    def setUp(self):
        open_page(self.browser, PAGE_URL)
        for log in ("browser", "performance"):
            self.browser.get_log(log)
        self.browser.find_element(By.ID, "play-toggle").click()

    def said(self):
        return self.browser.find_element(By.ID, "play-said").text

    def click_number(self, number):
        """A real click, through the browser's input, on the number's disc."""
        disc = self.browser.find_elements(By.CSS_SELECTOR, "svg.graph g.numbers > circle")[number - 1]
        ActionChains(self.browser).move_to_element(disc).click().perform()

    def drawn_couples(self):
        return self.browser.execute_script("return document.querySelectorAll('.play-couple').length")

    def test_clicked_couples_are_kept_where_their_sum_is_a_square(self):
        hidden = self.browser.execute_script(
            "return ['section.report', 'section.step', 'g.couples', 'g.thin'].map((s) =>"
            " getComputedStyle(document.querySelector(s)).display)")
        self.assertEqual(hidden, ["none"] * 4, "the report and the steps' couples would tell")
        self.click_number(7)
        self.click_number(9)
        self.assertEqual(self.said(), "7 + 9 = 16, a square.")
        self.click_number(8)
        self.click_number(3)
        self.assertEqual(self.said(), "8 + 3 = 11 is not a square.")
        self.click_number(9)
        self.assertEqual(self.said(), "9 dances with 7: pick 9 again to take that couple back.")
        self.assertEqual(self.drawn_couples(), 1)
        self.click_number(9)
        self.assertEqual(self.said(), "7 and 9 taken back.")
        self.assertEqual(self.drawn_couples(), 0)
        self.click_number(2)
        self.click_number(14)
        self.browser.find_element(By.CSS_SELECTOR, "[data-play=undo]").click()
        self.assertEqual(self.said(), "2 and 14 taken back.")
        self.assertEqual(self.browser.find_element(By.ID, "status").get_attribute("textContent"), self.said(),
                         "each move is told to screen readers")

    def test_the_keyboard_alone_solves_it(self):
        graph = self.browser.switch_to.active_element
        self.assertEqual(graph.get_attribute("class"), "graph", "the circle takes the focus")
        at = 1
        for x, y in ((x, y) for x, y in enumerate(PARTNERS, start=1) if x < y):
            for number in (x, y):
                graph.send_keys(*[Keys.ARROW_RIGHT] * ((number - at) % len(PARTNERS)), Keys.ENTER)
                at = number
        self.assertEqual(self.drawn_couples(), 9)
        self.assertIn("a square. Solved: every number dances with a partner", self.said())
        self.assertIn("This is the only pairing there is.", self.said())
        self.assertEqual(self.browser.get_log("browser"), [])

    def hint(self):
        self.browser.find_element(By.CSS_SELECTOR, "[data-play=hint]").click()
        return self.said()

    def follow_hints(self, numbers=len(PARTNERS)):
        """Asks for hints and makes the couple each names (with a partner that leads to a pairing)
        until the board is solved; the couples in the order the hints named them."""
        made = []
        for _ in range(numbers // 2 + 1):
            hint = self.hint()
            if hint.startswith("Solved"):
                break
            a, b = named_couple(hint)
            self.click_number(a)
            self.click_number(b)
            self.assertIn("a square", self.said())
            made.append((a, b))
        return made

    def test_each_hint_names_a_number_with_one_partner_left(self):
        expected = {(x, y) if x in lones else (y, x) for (forced, lones) in zip(PASSES, LONE)
                    for x, y in couples(forced[1])}
        self.assertEqual(set(self.follow_hints()), expected)
        self.assertIn("Solved", self.said())

    def test_hints_from_the_pupils_own_board_lead_to_a_pairing(self):
        """Followed from an empty board, the hints end solved in 1 to 16, 26 and 38, every couple they
        name a couple of a pairing of the range (koravel-report --all lists them)."""
        for url, last in (("file://" + os.path.join(WHOLE_DIR, "1-16.html"), 16),
                          ("file://" + os.path.join(WHOLE_DIR, "1-26.html"), 26), (CHOICES_URL, 38)):
            open_page(self.browser, url)
            self.browser.find_element(By.ID, "play-toggle").click()
            made = self.follow_hints(last)
            self.assertIn("Solved", self.said(), url)
            self.assertEqual(len(made), last // 2, url)

    def test_a_couple_in_no_pairing_is_named_and_taken_back_without_a_loop(self):
        self.click_number(7)
        self.click_number(9)
        self.click_number(2)
        self.click_number(14)
        # 9 was 16's only partner: 7+9 is in no pairing, though 2+14 was made after it.
        self.assertEqual(self.hint(), "Hint: 7+9 is in no pairing of 1 to 18: take it back.")
        self.click_number(7)
        self.click_number(7)
        self.assertEqual(self.said(), "7 and 9 taken back.")
        # 14, 11's other partner, is taken.
        self.assertEqual(self.hint(), "Hint: 11 can dance only with 5.")
        self.click_number(3)
        self.assertEqual(self.hint(), "Hint: 11 can dance only with 5.")
        self.click_number(11)
        self.assertEqual(self.said(), "11 picked: now pick its partner.", "a hint clears the pick before it")

    def test_the_keys_on_the_board_type_a_number_and_undo_hint_and_start_again(self):
        graph = self.browser.switch_to.active_element
        graph.send_keys("1", "7", Keys.ENTER)
        self.assertEqual(self.said(), "17 picked: now pick its partner.")
        graph.send_keys("8", Keys.ENTER)
        self.assertEqual(self.said(), "17 + 8 = 25, a square.")
        self.assertEqual(graph.get_attribute("aria-label").split(".")[0], "Your board: 1 couple, 16 numbers free")
        graph.send_keys("h")
        self.assertEqual(self.said(), "Hint: 16 can dance only with 9.")
        graph.send_keys("u")
        self.assertEqual(self.said(), "17 and 8 taken back.")
        graph.send_keys("1", "6", Keys.ENTER, "9", Keys.ENTER, "s")
        self.assertEqual(self.said(), "Every number is free again.")
        self.assertEqual(self.drawn_couples(), 0)

    def test_the_board_fits_a_phone_and_fills_a_projector(self):
        self.addCleanup(self.browser.set_window_size, 1400, 1000)
        for width, height in ((390, 844), (1920, 1080)):
            self.browser.set_window_size(width, height)
            fit = self.browser.execute_script(
                "const board = document.querySelector('svg.graph').getBoundingClientRect();"
                "return [document.documentElement.scrollWidth - innerWidth, board.width, board.height, innerHeight];")
            self.assertLessEqual(fit[0], 0, f"{width} px: no sideways scrolling")
            self.assertLessEqual(fit[2], fit[3], f"{width} px: the board within the screen's height")
            if width > 1400:
                self.assertGreater(fit[1], 900, "the board grows on a projector")

    def test_a_reload_keeps_the_board(self):
        self.click_number(7)
        self.click_number(18)
        self.click_number(9)
        self.click_number(16)
        self.assertTrue(self.browser.current_url.endswith("board=7+18,9+16"), self.browser.current_url)
        self.browser.refresh()
        self.assertEqual(self.said(), "Your board is back: 2 couples.")
        self.assertEqual(self.drawn_couples(), 2)
        self.browser.get(PAGE_URL + "#board=7+18,9+17")
        self.browser.refresh()
        self.assertEqual(self.said(), "The board in the address is not one of 1 to 18: the couple 9+17 does not add "
                                      "up to a square.")
        self.assertEqual(self.drawn_couples(), 0)

    def test_the_steps_come_back_as_they_were(self):
        taken = "return document.querySelectorAll('svg.graph .number.taken').length"
        before = self.browser.execute_script(taken)
        self.click_number(7)
        self.click_number(18)
        self.browser.find_element(By.CSS_SELECTOR, "[data-play=steps]").click()
        self.assertEqual(self.browser.execute_script(taken), before)
        shown = self.browser.execute_script("return getComputedStyle(document.querySelector('section.report')).display")
        self.assertNotEqual(shown, "none")
        self.assertFalse(self.browser.find_element(By.CSS_SELECTOR, ".play-couple").is_displayed(),
                         "the pupil's couples are not the steps'")
        self.assertEqual(self.browser.find_element(By.ID, "play-toggle").get_attribute("aria-pressed"), "false")


class PageAlone(InChromium):
    """koravel.html on its own: ranges typed into it are solved by the page's own search, each
    report byte for byte as koravel-report prints it; a range refused says why; the range is
    kept in the address, and Back returns to the one before."""
    LOGS = True

    def setUp(self):
        open_page(self.browser, "file://" + PAGE_ALONE)
        self.browser.get_log("browser")

    def type_range(self, text):
        field = self.browser.find_element(By.ID, "range")
        field.clear()
        field.send_keys(text, Keys.ENTER)

    def wait_for_report(self):
        WebDriverWait(self.browser, 60).until(
            lambda b: not b.execute_script("return document.getElementById('report').hasAttribute('aria-busy')"))

    def test_typed_ranges_report_as_koravel_report_does(self):
        """The report, and the final step's summary, which for 1 to 100 names the count of the
        partners that the search plans after the page is shown."""
        for name in sorted(name for name in os.listdir(TYPED_DIR) if name.endswith(".txt")):
            typed = name[:-len(".txt")]
            self.type_range(typed)
            self.wait_for_report()
            with open(os.path.join(TYPED_DIR, name), encoding="utf-8") as printed:
                self.assertEqual(report_text(self.browser), printed.read(), typed)
            with open(os.path.join(TYPED_DIR, typed + ".html"), encoding="utf-8") as written:
                final = re.search(r'id="final">\n<h2>[^<]*</h2>\n<p class="summary">([^<]*)</p>', written.read())
            summary = "return [...document.querySelectorAll('section.step .summary')].pop().textContent"
            WebDriverWait(self.browser, 60).until(lambda b: b.execute_script(summary) == html.unescape(final.group(1)),
                                                  typed + ": " + self.browser.execute_script(summary))
            self.assertTrue(self.browser.current_url.endswith("#range=" + typed) or typed == "1-18",
                            self.browser.current_url)
        self.assertEqual(self.browser.get_log("browser"), [])

    def test_a_refused_range_says_why_and_the_page_stays(self):
        for typed, why in (("7", "the range '7' holds an odd count of numbers, 7"),
                           ("1-1002", "the range '1-1002' is too large: at most 1000 numbers, up to 100000"),
                           ("20-10", "the range '20-10' ends before it begins")):
            self.type_range(typed)
            self.assertEqual(self.browser.find_element(By.ID, "range-said").text, "Not solved: " + why + ".")
        self.assertIn("2 to 18", self.browser.find_element(By.TAG_NAME, "header").text)

    def test_the_range_is_kept_in_the_address_and_back_returns(self):
        self.type_range("10-33")
        self.wait_for_report()
        self.assertIn("11 to 33", self.browser.find_element(By.TAG_NAME, "header").text)
        self.browser.refresh()
        self.wait_for_report()
        self.assertIn("11 to 33", self.browser.find_element(By.TAG_NAME, "header").text)
        self.assertEqual(self.browser.find_element(By.ID, "range").get_attribute("value"), "10-33")
        self.browser.back()
        self.wait_for_report()
        self.assertIn("2 to 18", self.browser.find_element(By.TAG_NAME, "header").text)


class StepsPageShowsEachPairing(InChromium):
    """1 to 26 has 6 pairings: its final step shows each in turn, drawn as the search's is."""
    LOGS = True

    def test_the_final_step_steps_through_every_pairing(self):
        open_page(self.browser, "file://" + os.path.join(WHOLE_DIR, "1-26.html") + "#final")
        self.browser.get_log("browser")
        label = self.browser.find_element(By.CSS_SELECTOR, ".pairing-shown")
        self.assertEqual(label.text, "Pairing 1 of 6, the search's")
        read_lines = ("return [...document.querySelectorAll('.pairing-layer path')].map((line) =>"
                      " line.getAttribute('class') + ' ' + line.getAttribute('d'))")
        drawn = set()
        for shown in range(2, 7):
            self.browser.find_element(By.CSS_SELECTOR, "[data-pairing='1']").click()
            self.assertRegex(label.text, rf"^Pairing {shown} of 6: 1 dances with (15|24)$")
            lines = self.browser.execute_script(read_lines)
            self.assertEqual(len(lines), 13)
            self.assertEqual(sum(line.startswith("answer ") for line in lines), 1, "the hostess's couple")
            drawn.add(frozenset(lines))
        self.assertEqual(len(drawn), 5, "each other pairing drawn once")
        hidden = self.browser.execute_script("return getComputedStyle(document.querySelector('g.couples')).display")
        self.assertEqual(hidden, "none", "the search's couples make way")
        self.browser.find_element(By.CSS_SELECTOR, "[data-pairing='1']").click()
        self.assertEqual(label.text, "Pairing 1 of 6, the search's", "after the last, the first again")
        self.browser.find_element(By.CSS_SELECTOR, "[data-pairing='-1']").click()
        self.browser.find_element(By.CSS_SELECTOR, "button[data-go=first]").click()
        self.assertEqual(self.browser.execute_script(read_lines), [], "another step shows the search's steps")
        self.assertEqual(self.browser.get_log("browser"), [])


class StepsPageWithChoices(InChromium):
    LOGS = True

    def show(self, step_id):
        open_page(self.browser, CHOICES_URL + "#" + step_id)
        return self.browser.execute_script(READ_STATE), self.browser.execute_script(READ_DRAWING)

    def test_each_couple_tried_and_ruled_out_is_a_step_of_its_own(self):
        self.show("final")
        self.assertEqual(len(self.browser.find_elements(By.CSS_SELECTOR, ".step-links a")), CHOICES_STEP_COUNT)
        for step_id, link, marks, lines, ringed, outlined in CHOICE_STEPS:
            state, drawn = self.show(step_id)
            self.assertEqual(state["current"], [link], step_id)
            self.assertEqual(state["marks"], marks, step_id)
            self.assertTrue(state["marksInView"], step_id)
            for role, expected in lines.items():
                self.assertEqual({tuple(c) for c in drawn[role]}, expected, f"{step_id}: {role} couples")
            self.assertEqual(set(drawn["ringed"]), ringed, f"{step_id}: numbers ringed")
            self.assertEqual(set(drawn["outlined"]), outlined, f"{step_id}: numbers outlined")
            self.assertTrue(drawn["styles"]["tried"]["dashed"], f"{step_id}: tried couples are dotted")
        self.show("pass=11.2")
        self.assertEqual(shown_summary(self.browser), "3's other candidates are ruled out, so 3+22 is forced. "
                         "The passes go on under it.")

    def test_the_final_picture_is_a_pairing_with_the_answer_singled_out(self):
        _, drawn = self.show("final")
        couples = [tuple(c) for role in ("paired", "tried", "answer") for c in drawn[role]]
        self.assertEqual(sorted(n for couple in couples for n in couple), list(range(1, 39)), "each number once")
        self.assertTrue(all(is_square(x + y) for x, y in couples), couples)
        self.assertEqual([tuple(c) for c in drawn["answer"]], [(1, 8)])
        self.assertEqual(drawn["ringed"], [8])

    def test_zoomed_the_labels_keep_their_size_and_the_picture_scrolls_rather_than_being_cut(self):
        self.addCleanup(self.browser.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
        for zoom in (1, 2, 4):
            # A 1280x800 screen at this zoom: fewer CSS pixels, each of them larger.
            self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": 1280 // zoom, "height": 800 // zoom, "deviceScaleFactor": zoom, "mobile": False})
            self.show("pass=11.2")
            measured = self.browser.execute_script(READ_PICTURE_SIZE)
            self.assertGreaterEqual(measured["label"], 12, f"at {zoom}x, number labels in CSS pixels")
            self.assertGreaterEqual(measured["reachable"], measured["width"] - 1, f"at {zoom}x: {measured}")


# Everything the picture draws at any step, each element shown at once in its thickest role and
# every thin couple in its path, measured with half its stroke against the picture's box; each
# legend row against the legend's width.
READ_PICTURE_OVERFLOW = """
const svg = document.querySelector('.steps > .picture svg.graph');
const box = svg.viewBox.baseVal;
const segments = JSON.parse(document.getElementById('page-data').textContent).picture.segments;
svg.querySelectorAll('g.thin > path').forEach((path) => path.setAttribute('d', segments.join(' ')));
svg.querySelectorAll('g.couples > *').forEach((couple) => couple.setAttribute('class', 'answer'));
svg.querySelectorAll('.off').forEach((element) => element.classList.remove('off'));
const past = [];
for (const element of svg.querySelectorAll('path, line, circle, text')) {
  const drawn = element.getBBox();
  const stroke = getComputedStyle(element).stroke === 'none' ? 0 : parseFloat(getComputedStyle(element).strokeWidth) / 2;
  const out = Math.max(box.x - (drawn.x - stroke), box.y - (drawn.y - stroke),
                       drawn.x + drawn.width + stroke - (box.x + box.width), drawn.y + drawn.height + stroke - (box.y + box.height));
  if (out > 1) past.push([element.tagName, element.getAttribute('class'), element.textContent.slice(0, 40), Math.round(out)]);
}
const legend = document.querySelector('.steps > .picture svg.legend');
const rows = legend.querySelector('g.rows');
const template = document.querySelector('template.legend-rows').content.firstElementChild;
rows.replaceChildren(...[...template.children].map((row) => row.cloneNode(true)));
for (const text of rows.querySelectorAll('text')) {
  const drawn = text.getBBox();
  if (drawn.x + drawn.width > legend.viewBox.baseVal.width - 1) past.push(['legend', text.textContent, Math.round(drawn.x + drawn.width)]);
}
return past;
"""

# The report's lines that could be long, laid out, against the pane's own width.
READ_REPORT_OVERFLOW = """
const report = document.getElementById('report');
const chunks = [...report.querySelectorAll('.chunk')].filter((chunk) =>
  chunk.textContent.split('\\n').some((line) => line.length > 40));
chunks.forEach((chunk) => { chunk.style.contentVisibility = 'visible'; });
const right = report.getBoundingClientRect().left + report.clientLeft + report.clientWidth;
const cut = [];
for (const chunk of chunks) {
  for (const line of chunk.querySelector('.text').getClientRects())
    if (line.right > right + 0.5) cut.push(Math.round(line.right - right));
}
return {checked: chunks.length, cut: cut.slice(0, 5), sideways: report.scrollWidth - report.clientWidth};
"""


class StepsPageDrawsEverythingWhole(InChromium):
    def pages(self):
        return sorted(name for name in os.listdir(WHOLE_DIR) if name.endswith(".html"))

    def test_the_picture_holds_everything_it_draws(self):
        for name in self.pages():
            open_page(self.browser, "file://" + os.path.join(WHOLE_DIR, name))
            self.assertEqual(self.browser.execute_script(READ_PICTURE_OVERFLOW), [], name)

    def test_the_reports_lines_are_whole_in_the_pane(self):
        self.addCleanup(self.browser.set_window_size, 1400, 1000)
        for width in (1280, 1920):
            self.browser.set_window_size(width, 1000)
            for name in self.pages():
                open_page(self.browser, "file://" + os.path.join(WHOLE_DIR, name))
                measured = self.browser.execute_script(READ_REPORT_OVERFLOW)
                self.assertGreater(measured["checked"], 0, name)
                self.assertEqual(measured["cut"], [], f"{name} at {width} px: lines past the pane")
                self.assertLessEqual(measured["sideways"], 0, f"{name} at {width} px")

    def test_the_pane_shows_the_last_line_of_a_step_whole(self):
        """At 1 to 26's final step the pane, scrolled to the step's lines, ends at a line's foot."""
        open_page(self.browser, "file://" + os.path.join(WHOLE_DIR, "1-26.html") + "#final")
        cut = self.browser.execute_script("""
const report = document.getElementById('report');
const pane = report.getBoundingClientRect();
const foot = pane.bottom - report.clientTop - parseFloat(getComputedStyle(report).paddingBottom);
const range = document.createRange();
range.selectNodeContents(report);
const lines = [...range.getClientRects()].filter((line) => line.top < foot && line.bottom > foot + 0.5);
return lines.map((line) => [line.top, line.bottom, foot]);""")
        self.assertEqual(cut, [], "a line cut by the pane's foot")


# Where the view of a large picture stands: the disc of the number the step names (the one it
# rings, or else its first couple's), as how far it lies inside the view (negative: outside), and
# whether the view can reach the hostess.
READ_VIEW = """
const holder = document.querySelector('.steps > .picture');
const view = holder.getBoundingClientRect();
const ids = [...document.querySelectorAll('.step-links a')].map((a) => a.getAttribute('href').slice(1));
const step = JSON.parse(document.getElementById('page-data').textContent).picture.steps[ids.indexOf(location.hash.slice(1))];
const named = [...holder.querySelectorAll('svg.graph circle.number')].find((circle) =>
  Math.abs(circle.cx.baseVal.value - step.focus[0]) < 1 && Math.abs(circle.cy.baseVal.value - step.focus[1]) < 1);
const box = named.getBoundingClientRect();
const hostess = holder.querySelector('svg.graph circle.number.hostess').getBoundingClientRect();
const insideOf = (box) => Math.min(box.left - view.left, view.right - box.right, box.top - view.top,
                                  view.bottom - box.bottom);
const rings = [...holder.querySelectorAll('svg.graph circle.ring')].filter((ring) => !ring.classList.contains('off'));
return {viewed: holder.classList.contains('viewed'), label: named.nextElementSibling.textContent,
        inside: insideOf(box), ringsInside: Math.min(...rings.map((ring) => insideOf(ring.getBoundingClientRect()))),
        hostessReachable: hostess.left - view.left + holder.scrollLeft >= 0
          && hostess.right - view.left + holder.scrollLeft <= holder.scrollWidth};
"""


# On paper, laid out as for A4's printable width: the smallest number and legend text of every
# picture printed, in CSS pixels, or else the final pairing's couples printed in its place.
READ_PRINTED_SIZES = """
dispatchEvent(new Event('beforeprint'));
const shown = (element) => element.getClientRects().length > 0;
const scaleOf = (svg) => svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
const sizes = [];
for (const svg of [...document.querySelectorAll('.picture svg.graph, .picture svg.legend')].filter(shown)) {
  for (const text of svg.querySelectorAll('text'))
    if (text.closest('.off') === null && text.getAttribute('font-size') !== null)
      sizes.push(parseFloat(text.getAttribute('font-size')) * scaleOf(svg));
}
const couples = [...document.querySelectorAll('.printed-pairing li')].filter(shown).length;
dispatchEvent(new Event('afterprint'));
return {smallest: sizes.length ? Math.min(...sizes) : null, couples: couples};
"""


class StepsPageOnPaper(InChromium):
    def test_the_first_sheet_holds_more_than_the_introduction(self):
        for name in ("1-98.html", "1-200.html"):
            open_page(self.browser, "file://" + os.path.join(WHOLE_DIR, name))
            sheets = pdf_pages(self.browser, (8.27, 11.69))
            self.assertIn("Pass 1 of", sheets[0], name)
            self.assertNotEqual(sheets[-1].strip(), "", f"{name}: an empty last sheet")

    def test_a_printed_picture_keeps_its_numbers_at_6_pt_or_gives_the_couples(self):
        self.browser.set_window_size(717, 1045)
        self.addCleanup(self.browser.set_window_size, 1400, 1000)
        self.addCleanup(self.browser.execute_cdp_cmd, "Emulation.setEmulatedMedia", {"media": ""})
        pages = [(PAGE_URL, 18)] + [("file://" + os.path.join(WHOLE_DIR, name), name)
                                     for name in sorted(os.listdir(WHOLE_DIR))]
        pictured = set()
        for url, name in pages:
            open_page(self.browser, url)
            self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
            printed = self.browser.execute_script(READ_PRINTED_SIZES)
            self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
            if printed["smallest"] is None:
                first, last = (0, 18) if name == 18 else map(int, name[:-len(".html")].split("-"))
                self.assertEqual(printed["couples"], (last - first + 1) // 2, f"{name}: the couples in place")
            else:
                pictured.add(name)
                self.assertGreaterEqual(printed["smallest"], 8, f"{name}: its smallest printed text, in CSS pixels")
                self.assertEqual(printed["couples"], 0, name)
        self.assertIn(18, pictured)
        self.assertNotIn("1-98.html", pictured)


def sheet_url(last):
    return "file://" + os.path.join(SHEETS_DIR, f"sheet-{last}.html")


def key_couples(browser):
    """The couples of the worksheet's key, as numbers."""
    items = browser.execute_script("return [...document.querySelectorAll('.key-couples li')].map((li) => li.textContent)")
    return [tuple(int(n) for n in re.findall(r"\d+", item)[:2]) for item in items]


def pdf_pages(browser, paper):
    """The page printed by Chromium on paper (width and height in inches), as the text of each
    sheet, read back by pdftotext."""
    width, height = paper
    pdf = browser.execute_cdp_cmd("Page.printToPDF", {"paperWidth": width, "paperHeight": height})
    with tempfile.NamedTemporaryFile(suffix=".pdf") as printed:
        printed.write(base64.b64decode(pdf["data"]))
        printed.flush()
        text = subprocess.run(["pdftotext", "-layout", printed.name, "-"], check=True, capture_output=True,
                              text=True).stdout
    return text.rstrip("\f").split("\f")


# On paper: the size of every number of the worksheet and its key in CSS pixels, what the sheet's
# circle draws besides its numbers, what else is printed, and where the key starts.
READ_WORKSHEET_ON_PAPER = """
const shown = (element) => element.getClientRects().length > 0;
const sizes = (svg) => [...svg.querySelectorAll('text')].map((text) =>
  parseFloat(text.getAttribute('font-size')) * svg.getBoundingClientRect().width / svg.viewBox.baseVal.width);
const sheet = document.querySelector('.worksheet-sheet svg');
const key = document.querySelector('.worksheet-key svg');
return {sheet: sizes(sheet), key: sizes(key),
        drawn: [...sheet.querySelectorAll('line, path')].length,
        alsoPrinted: [...document.body.children].filter((child) => !child.matches('.worksheet, script') && shown(child))
          .map((child) => child.tagName),
        keyBreak: getComputedStyle(document.querySelector('.worksheet-key')).breakBefore,
        inks: [getComputedStyle(document.querySelector('.worksheet h1')).color,
               getComputedStyle(sheet.querySelector('text')).fill,
               getComputedStyle(document.querySelector('.couples-to-fill td')).borderTopColor,
               getComputedStyle(document.body).backgroundColor],
        cells: document.querySelectorAll('.couples-to-fill td:empty').length};
"""

A4, LETTER = (8.27, 11.69), (8.5, 11)


class StepsPageAsAWorksheet(InChromium):
    """The page that --worksheet writes: it opens in play, and printed, it is a worksheet of the
    numbers around an empty circle and a table to fill in, then the key on a sheet of its own."""
    LOGS = True

    def test_it_opens_in_play_and_the_keyboard_alone_solves_it(self):
        open_page(self.browser, sheet_url(16))
        self.browser.get_log("browser")
        shown = self.browser.execute_script(
            "return [document.body.classList.contains('playing'), document.getElementById('play').hidden,"
            " getComputedStyle(document.querySelector('section.report')).display, window.scrollY,"
            " document.querySelector('svg.graph > text').textContent]")
        self.assertEqual(shown, [True, False, "none", 0, "Pair the numbers"])
        self.browser.set_window_size(1000, 1000)
        self.addCleanup(self.browser.set_window_size, 1400, 1000)
        self.assertTrue(self.browser.execute_script(
            "const picture = document.querySelector('.steps > .picture');"
            " return picture.scrollWidth <= picture.clientWidth"), "the picture takes the report's width")
        for _ in range(20):  # past the step links and the buttons before the circle
            if self.browser.switch_to.active_element.get_attribute("class") == "graph":
                break
            ActionChains(self.browser).send_keys(Keys.TAB).perform()
        graph = self.browser.switch_to.active_element
        self.assertEqual(graph.get_attribute("class"), "graph", "Tab reaches the circle")
        at = 1
        for x, y in key_couples(self.browser):
            for number in (x, y):
                graph.send_keys(*[Keys.ARROW_RIGHT] * ((number - at) % 16), Keys.ENTER)
                at = number
        said = self.browser.find_element(By.ID, "play-said").text
        self.assertIn("Solved: every number dances with a partner", said)
        self.assertIn("This is the only pairing there is.", said)
        self.assertEqual(self.browser.get_log("browser"), [])

    def test_printed_on_a4_and_letter_the_worksheet_comes_first_and_the_key_on_a_sheet_of_its_own(self):
        for last in (16, 50):
            open_page(self.browser, sheet_url(last))
            couples = [f"{x} + {y} = {x + y}" for x, y in key_couples(self.browser)]
            self.assertEqual(len(couples), last // 2)
            for name, paper in (("A4", A4), ("Letter", LETTER)):
                sheets = pdf_pages(self.browser, paper)
                context = f"1 to {last} on {name}"
                self.assertEqual(len(sheets), 2, context)
                worksheet, key = sheets
                self.assertTrue(worksheet.lstrip().startswith("Who dances with the hostess?"), context)
                around = worksheet.split("squares.")[1]
                self.assertEqual(sorted(int(n) for n in re.findall(r"\d+", around)), list(range(1, last + 1)),
                                 f"{context}: each number once, around the circle")
                self.assertIn("The couples", worksheet)
                self.assertEqual(worksheet.count("+"), last // 2, f"{context}: a cell to fill for each couple")
                self.assertNotIn("The key", worksheet, context)
                self.assertTrue(key.lstrip().startswith(f"The key: 1 to {last}"), context)
                for couple in couples:  # pdftotext sets narrow digits apart as it likes
                    self.assertIn(couple.replace(" ", ""), key.replace(" ", ""), context)
                self.assertNotIn("Pass 1 looking for forced pairings", worksheet + key, "the steps are not printed")

    def test_on_paper_its_numbers_are_at_least_12_pt_black_on_white_and_its_circle_is_empty(self):
        self.addCleanup(self.browser.execute_cdp_cmd, "Emulation.setEmulatedMedia", {"media": ""})
        for last, scheme in ((16, "light"), (50, "dark")):
            open_page(self.browser, sheet_url(last))
            self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                "media": "print", "features": [{"name": "prefers-color-scheme", "value": scheme}]})
            printed = self.browser.execute_script(READ_WORKSHEET_ON_PAPER)
            self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "", "features": []})
            self.assertEqual(printed["inks"], ["rgb(0, 0, 0)"] * 3 + ["rgb(255, 255, 255)"],
                             f"black on white in the {scheme} scheme")
            self.assertEqual(len(printed["sheet"]), last)
            self.assertEqual(len(printed["key"]), last)
            self.assertGreaterEqual(min(printed["sheet"] + printed["key"]), 16, "12 pt is 16 CSS pixels")
            self.assertEqual(printed["drawn"], 0, "no couple drawn on the pupil's circle")
            self.assertEqual(printed["alsoPrinted"], [], "the worksheet alone")
            self.assertEqual(printed["keyBreak"], "page")
            self.assertGreaterEqual(printed["cells"], last // 2, "an empty cell for each couple's sum")

    def test_print_a_worksheet_prints_and_the_steps_print_without_it(self):
        open_page(self.browser, sheet_url(16))
        self.browser.execute_script("window.printed = []; window.print = () => {"
                                    " window.printed.push(document.body.dataset.prints); };")
        for button in self.browser.find_elements(By.CSS_SELECTOR, "[data-play=print]"):
            button.click()
        self.assertEqual(self.browser.execute_script("return window.printed"), ["sheet", "key", "both"])
        # Each on paper: the worksheet's sheet alone, the key's alone.
        for prints, holds, leaves in (("sheet", "Name:", "The key"), ("key", "The key", "Name:")):
            self.browser.execute_script("document.body.dataset.prints = arguments[0]", prints)
            sheets = pdf_pages(self.browser, (8.27, 11.69))
            self.assertEqual(len(sheets), 1, prints)
            self.assertIn(holds, sheets[0], prints)
            self.assertNotIn(leaves, sheets[0], prints)
        self.browser.execute_script("document.body.removeAttribute('data-prints')")
        self.browser.find_element(By.CSS_SELECTOR, "[data-play=steps]").click()
        self.addCleanup(self.browser.execute_cdp_cmd, "Emulation.setEmulatedMedia", {"media": ""})
        self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        self.assertFalse(self.browser.find_element(By.CSS_SELECTOR, ".worksheet").is_displayed())
        self.assertTrue(self.browser.find_element(By.CSS_SELECTOR, "section.step h2").is_displayed())

    def test_a_class_set_prints_numbered_worksheets_of_one_pairing_each_then_their_keys(self):
        open_page(self.browser, sheet_url(16))
        self.browser.execute_script("window.print = () => {};")
        field = self.browser.find_element(By.ID, "class-size")
        field.clear()
        field.send_keys("4")
        self.browser.find_element(By.CSS_SELECTOR, "[data-play=class-set]").click()
        said = self.browser.find_element(By.ID, "play-said").text
        ranges = re.match(r"4 worksheets: ([\d, -]+), each with one pairing\.$", said)
        self.assertIsNotNone(ranges, said)
        ranges = ranges.group(1).split(", ")
        self.assertEqual(ranges[0], "1-16")
        sheets = pdf_pages(self.browser, (8.27, 11.69))
        self.assertEqual(len(sheets), 8, "a sheet each, then a key each")
        for number, range_name in enumerate(ranges, start=1):
            first, last = range_name.split("-")
            self.assertIn(f"Worksheet {number} of 4", sheets[number - 1])
            self.assertIn(f"The key to worksheet {number}: {first} to {last}", sheets[4 + number - 1])
        self.browser.execute_script("dispatchEvent(new Event('afterprint'))")
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, ".class-set"), [])

    def test_a_range_too_large_for_a_worksheet_prints_its_steps_and_play_goes_on(self):
        open_page(self.browser, "file://" + os.path.join(WHOLE_DIR, "1-98.html"))
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, ".worksheet, [data-play=print]"), [])
        self.browser.find_element(By.ID, "play-toggle").click()
        self.browser.execute_script("""
window.whilePrinting = null;
addEventListener('beforeprint', () => {
  window.whilePrinting = document.body.classList.contains('playing');
}, {once: true});""")
        self.browser.switch_to.active_element.send_keys(Keys.ENTER, Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ENTER)
        self.assertEqual(self.browser.find_element(By.ID, "play-said").text, "1 + 3 = 4, a square.")
        sheets = pdf_pages(self.browser, A4)
        self.assertIn("Pass 1 of", "".join(sheets))
        self.assertNotIn("The key", "".join(sheets))
        self.assertFalse(self.browser.execute_script("return window.whilePrinting"))
        self.assertTrue(self.browser.execute_script("return document.body.classList.contains('playing')"),
                        "play goes on after printing")
        self.assertTrue(self.browser.find_element(By.CSS_SELECTOR, ".play-couple").is_displayed(), "with its board")


class StepsPageViewsALargePictureAtEachStep(InChromium):
    def test_each_step_scrolls_its_numbers_into_view(self):
        for name in ("1-200.html", "1-1000.html"):
            url = "file://" + os.path.join(WHOLE_DIR, name)
            open_page(self.browser, url)
            ids = [link.get_attribute("href").split("#")[1]
                   for link in self.browser.find_elements(By.CSS_SELECTOR, ".step-links a")]
            for step_id in [ids[0], ids[1], ids[len(ids) // 2], ids[-2], ids[-1]]:
                self.browser.execute_script("location.hash = arguments[0]", step_id)
                view = self.browser.execute_script(READ_VIEW)
                self.assertTrue(view["viewed"], name)
                self.assertGreaterEqual(view["inside"], 0, f"{name} {step_id}: {view['label']} is in view")
                self.assertTrue(view["hostessReachable"], f"{name} {step_id}")
                if "." in step_id:  # a couple tried or ruled out: its number
                    self.assertIn(view["label"] + "+", shown_summary(self.browser), f"{name} {step_id}")

    def test_a_steps_ringed_numbers_are_in_view_with_its_point(self):
        """Where they fit the view together, as in these steps of 1 to 98."""
        open_page(self.browser, "file://" + os.path.join(WHOLE_DIR, "1-98.html"))
        for step_id in ("pass=38", "pass=46", "final"):
            self.browser.execute_script("location.hash = arguments[0]", step_id)
            view = self.browser.execute_script(READ_VIEW)
            self.assertGreaterEqual(view["inside"], 0, step_id)
            self.assertGreaterEqual(view["ringsInside"], 0, f"1 to 98 {step_id}: every ringed number in view")


class StepsPageWithoutScript(unittest.TestCase):
    def test_every_step_reads_and_the_picture_shows_the_answer(self):
        browser = chromium.start_browser(script=False, logs=True)
        self.addCleanup(browser.quit)
        browser.get(PAGE_URL + "#pass=4")
        sections = browser.find_elements(By.CSS_SELECTOR, "section.step")
        self.assertEqual([s.get_attribute("id") for s in sections], STEP_IDS)
        self.assertTrue(all(section.is_displayed() for section in sections))
        drawn = browser.execute_script(READ_DRAWING.replace("if (sections.length !== 1) return {shown: sections.length};", ""))
        self.assertEqual(drawn["heading"], "The final assignment")
        self.assertEqual({tuple(c) for c in drawn["answer"]}, {ANSWER})
        self.assertFalse(browser.find_element(By.CSS_SELECTOR, ".controls").is_displayed(), "buttons need script")
        self.assertEqual(browser.find_elements(By.CSS_SELECTOR, "[aria-current]"), [])
        self.assertIn("koravel-report --range 1-18 prints it", browser.find_element(By.CSS_SELECTOR, ".report").text)
        self.assertGreater(browser.execute_script("return window.scrollY"), 0, "the address leads to its step")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
