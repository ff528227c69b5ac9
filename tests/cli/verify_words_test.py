#!/usr/bin/python3
"""--help, the manual and docs/counting.md say the same of what --verify's exit status means, and
koravel-report does it: 0 where the report's word holds (the only pairing, one of many, none),
1 where the count cannot finish.
usage: verify_words_test.py KORAVEL_REPORT MAN_PAGE GUIDE"""
import pathlib
import re
import subprocess
import sys
import unittest

REPORT, MAN_PAGE, GUIDE = sys.argv[1:4]
WORDS = ("0 when it holds: the pairing is valid and the only one, or one of many, as the report says, "
         "or there is none where the count finds none; 1 when it does not, or the count cannot finish")


def plain(text):
    """The words alone: roff's macros and escapes, Markdown's marks and the line breaks gone."""
    text = re.sub(r"^\.[A-Z]+ ?", "", text, flags=re.M).replace("\\-", "-").replace("`", "")
    return " ".join(text.split())


class VerifyWords(unittest.TestCase):
    def test_help_manual_and_guide_say_the_same(self):
        help_text = subprocess.run([REPORT, "--help"], capture_output=True, text=True, check=True).stdout
        for name, text in [("--help", help_text), ("the manual", pathlib.Path(MAN_PAGE).read_text("utf-8")),
                           ("the guide", pathlib.Path(GUIDE).read_text("utf-8"))]:
            self.assertIn(WORDS, plain(text), name)

    def test_the_exit_status_is_what_they_say(self):
        for arguments, status, verdict in [
                ([], 0, "valid and unique"), (["--range", "26"], 0, "valid, one of many, as the search says"),
                (["--range", "6"], 0, "no pairing, as the search says"),
                (["--range", "40"], 0, "valid, one of many, as the search says: the counter finds 755"),
                (["--range", "13-46"], 0, "no pairing, as the search says: the counter finds 0"),
                (["--range", "300", "--memory", "1M"], 1, "")]:
            run = subprocess.run([REPORT, "--verify"] + arguments, capture_output=True, text=True)
            self.assertEqual(run.returncode, status, arguments)
            self.assertTrue(run.stdout.startswith(verdict), (arguments, run.stdout, run.stderr))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
