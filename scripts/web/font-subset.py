#!/usr/bin/python3
"""Writes a font with only the characters the game can show, for the browser's page.

    scripts/web/font-subset.py FONT OUT FOLDER... 

The characters are every one in the text and data files under the folders (string
tables, configurations, level data, the sources' literals), ASCII, Latin-1 and
Latin Extended-A, and general punctuation. Glyph outlines and hinting stay as they are.
Runs Debian's python3-fonttools (hence /usr/bin/python3)."""
import os
import sys

from fontTools import subset

TEXT_FILES = (".json", ".txt", ".cpp", ".h")
ALWAYS = [*range(0x20, 0x7F), *range(0xA0, 0x180), *range(0x2000, 0x2070), 0x3000, 0xFFFD]


def characters(folders):
    found = set(ALWAYS)
    for folder in folders:
        for top, _, names in os.walk(folder):
            for name in names:
                if not name.endswith(TEXT_FILES):
                    continue
                with open(os.path.join(top, name), encoding="utf-8", errors="ignore") as f:
                    found.update(ord(c) for c in f.read() if ord(c) >= 0x20)
    return found


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    font, out, folders = argv[1], argv[2], argv[3:]
    missing = [f for f in folders if not os.path.isdir(f)]
    if missing:
        print(f"font-subset: no folder {missing[0]}", file=sys.stderr)
        return 1
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = True
    source = subset.load_font(font, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(characters(folders)))
    subsetter.subset(source)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    subset.save_font(source, out + ".tmp", options)
    os.replace(out + ".tmp", out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
