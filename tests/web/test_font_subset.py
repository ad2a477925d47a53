#!/usr/bin/python3
"""The page's cut-down fallback font: every character of the shipped string tables that
the full font has is still there, the cut is far smaller than the full font, and a
folder that is not there fails the cut instead of shipping a font without its text.
    /usr/bin/python3 tests/web/test_font_subset.py"""
import glob
import json
import os
import subprocess
import tempfile
import unittest

from fontTools.ttLib import TTFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SUBSET = os.path.join(ROOT, "scripts", "web", "font-subset.py")
FULL = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def cmap(path):
    return set(TTFont(path, lazy=True).getBestCmap())


class FontSubsetTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.out = os.path.join(cls.tmp.name, "fonts", "cut.ttf")
        subprocess.run([SUBSET, FULL, cls.out, os.path.join(ROOT, "assets"), os.path.join(ROOT, "src")], check=True)
        cls.full = cmap(FULL)
        cls.cut = cmap(cls.out)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_every_character_of_the_string_tables_stays(self):
        tables = sorted(glob.glob(os.path.join(ROOT, "assets", "strings", "*.json")))
        self.assertTrue(tables)
        needed_by_fallback = 0
        for table in tables:
            with open(table, encoding="utf-8") as f:
                text = "".join(strings(json.load(f)))
            wanted = {ord(c) for c in text} & self.full
            lost = sorted(wanted - self.cut)
            self.assertEqual(lost, [], f"{os.path.basename(table)} loses {''.join(map(chr, lost[:20]))}")
            needed_by_fallback += sum(1 for c in wanted if c >= 0x3000)
        # The check has something to check: the Japanese table is drawn with this font.
        self.assertGreater(needed_by_fallback, 100)

    def test_the_cut_is_small(self):
        self.assertLess(os.path.getsize(self.out), os.path.getsize(FULL) // 20)
        self.assertLess(len(self.cut), len(self.full) // 20)

    def test_a_missing_folder_fails(self):
        out = os.path.join(self.tmp.name, "none.ttf")
        run = subprocess.run([SUBSET, FULL, out, os.path.join(self.tmp.name, "no-such-folder")],
                             capture_output=True, text=True)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("no-such-folder", run.stderr)
        self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
