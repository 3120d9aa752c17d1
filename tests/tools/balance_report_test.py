#!/usr/bin/env python3
"""tools/balance_report.py on a small report: one self-contained page with a plot per metric,
the levels the bot loses most marked, bad lines refused naming the line and the field.
Skipped (exit 77) where python3-matplotlib is not installed."""

import base64
import os
import re
import subprocess
import sys
import tempfile
import unittest

TOOL = sys.argv[1]
FIXTURE = sys.argv[2]
SKIP = 77


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def run(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True, timeout=300)


class BalanceReportTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="throngway-balance-")
        self.page = os.path.join(self.folder.name, "page.html")

    def tearDown(self):
        self.folder.cleanup()

    def test_one_self_contained_page_with_a_plot_per_metric(self):
        result = run(FIXTURE, "-o", self.page)
        self.assertEqual(result.returncode, 0, result.stderr)
        text = read(self.page)
        # Nothing to fetch: no addresses, no linked files, every image inlined.
        outside_images = re.sub(r"data:image/png;base64,[A-Za-z0-9+/=]+", "data:", text)
        fetch = re.search(r"(?i)https?:|//[a-z0-9]|<link|<script|<iframe|url\(|@import", outside_images)
        self.assertIsNone(fetch, fetch and outside_images[max(0, fetch.start() - 60):fetch.end() + 60])
        sources = re.findall(r'src="([^"]*)"', text)
        self.assertTrue(sources)
        for source in sources:
            self.assertTrue(source.startswith("data:image/png;base64,"), source[:40])
        for metric in ("first-try-win-rate", "tries", "time", "coins", "crowd-per-stage", "outcomes"):
            found = re.search(r'<img id="plot-%s"[^>]* src="data:image/png;base64,([^"]+)"' % metric, text)
            self.assertIsNotNone(found, metric)
            self.assertEqual(base64.b64decode(found.group(1))[:8], b"\x89PNG\r\n\x1a\n", metric)
        # Level 4 is never won, level 3 won at the first try by no seed, level 2 by half; level 1 always.
        marked = re.findall(r'<tr class="marked"><td>([^<]*)</td>', text)
        self.assertEqual(marked, ["2 level2", "3 level3", "4 level4"])
        self.assertIn("<td>4 level4</td><td>5</td><td>2</td><td>0 %</td><td>1.50</td><td>2</td>", text)
        self.assertIn("never won</td></tr>", text)
        self.assertIn("<td>1 level1</td><td>3</td><td>3</td><td>100 %</td><td>1.00</td>", text)
        self.assertIn("<td>3 level3</td><td>3</td><td>2</td><td>0 %</td><td>2.50</td><td>3</td>", text)

    def test_marking_can_be_narrowed_but_a_level_never_won_is_always_marked(self):
        for mark, expected in (("1", ["4 level4"]), ("2", ["3 level3", "4 level4"]), ("0", ["4 level4"])):
            with self.subTest(mark=mark):
                result = run(FIXTURE, "-o", self.page, "--mark", mark)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(re.findall(r'<tr class="marked"><td>([^<]*)</td>', read(self.page)), expected)

    def test_bad_lines_are_refused_naming_the_line_and_the_field(self):
        good = read(FIXTURE).splitlines(keepends=True)[0]
        cases = [
            ("not JSON", good + "{\"seed\": 1,\n", "bad.jsonl:2: not a JSON report line"),
            ("not an object", "[1, 2]\n", "bad.jsonl:1: not a JSON object"),
            ("deeply nested", "[" * 100000 + "]" * 100000 + "\n", "bad.jsonl:1: not a JSON report line"),
            ("unknown outcome", good.replace('"won"', '"draw"'), "bad.jsonl:1: \"outcome\" must be one of won, lost"),
            ("negative coins", good.replace('"coins": 40', '"coins": -1'), "bad.jsonl:1: \"coins\" must be a whole number of at least 0"),
            ("level zero", good.replace('"level": 1', '"level": 0'), "bad.jsonl:1: \"level\" must be a whole number of at least 1"),
            ("seconds a text", good.replace('"game_seconds": 41.5', '"game_seconds": "long"'),
             "bad.jsonl:1: \"game_seconds\" must be a number"),
            ("crowd list of texts", good.replace("[4, 8, 8]", '["a"]'), "bad.jsonl:1: \"crowd_per_stage\" must be a list"),
            ("empty", "\n\n", "bad.jsonl: no report lines"),
        ]
        for name, content, message in cases:
            with self.subTest(name):
                path = os.path.join(self.folder.name, "bad.jsonl")
                with open(path, "w") as f:
                    f.write(content)
                result = run(path, "-o", self.page)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(message, result.stderr.replace(path, "bad.jsonl"))
                self.assertFalse(os.path.exists(self.page))

    def test_a_missing_report_is_named(self):
        result = run(os.path.join(self.folder.name, "none.jsonl"))
        self.assertEqual(result.returncode, 2)
        self.assertIn("none.jsonl: cannot be read", result.stderr)


if __name__ == "__main__":
    probe = subprocess.run([sys.executable, TOOL, "--check"], capture_output=True, text=True)
    if probe.returncode == 3:
        print("SKIPPED: python3-matplotlib is not installed (scripts/deps.sh installs it): " + probe.stderr.strip())
        sys.exit(SKIP)
    unittest.main(argv=[sys.argv[0]], verbosity=2)
