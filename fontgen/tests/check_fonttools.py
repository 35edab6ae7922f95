"""MandombeSingle.ttf as fontTools meets it: every table decodes, the font survives a round trip
through TTX (XML) and back to binary, and nothing is reported on the way.

Usage: check_fonttools.py FONT
Exit status 0 when fontTools is content, 1 with the reasons otherwise.
"""

import difflib
import io
import logging
import re
import sys

from fontTools.ttLib import TTFont


class Collect(logging.Handler):
    """Keeps every warning and error fontTools logs; a clean font produces none."""

    def __init__(self):
        super().__init__(logging.WARNING)
        self.messages = []

    def emit(self, record):
        self.messages.append(f"{record.name}: {record.getMessage()}")


def decode_all(font, problems, label):
    """Reads every table (fontTools is lazy), so that a malformed one shows here."""
    for tag in font.keys():
        if tag == "GlyphOrder":
            continue
        try:
            table = font[tag]
            # glyf decodes each glyph on demand.
            if tag == "glyf":
                for name in font.getGlyphOrder():
                    table[name].expand(table)
        except Exception as error:  # a fault in any table is what this check is for
            problems.append(f"{label}: table {tag!r} does not decode: {error!r}")


def main(path):
    collect = Collect()
    logging.getLogger("fontTools").addHandler(collect)
    problems = []

    with open(path, "rb") as f:
        original = f.read()
    font = TTFont(io.BytesIO(original), lazy=False)
    decode_all(font, problems, "opening")
    expected_tables = {"head", "hhea", "maxp", "OS/2", "hmtx", "cmap", "loca", "glyf", "name",
                       "post"}
    missing = expected_tables - set(font.keys())
    if missing:
        problems.append(f"tables missing: {sorted(missing)}")
    # The font's terms, as font managers show them: the licence and where it is published.
    if "name" in font:
        licence, url = font["name"].getDebugName(13), font["name"].getDebugName(14)
        if not licence or "SIL Open Font License, Version 1.1" not in licence:
            problems.append(f"name 13 (licence) reads {licence!r}")
        if url != "https://openfontlicense.org":
            problems.append(f"name 14 (licence URL) reads {url!r}")

    # TTX round trip: dump to XML, build a font from the XML, compile it (fontTools recomputes
    # the bounding boxes, maxp's maxima and the checksums as it does), open it again and dump it.
    # Both dumps must agree: a difference is a field the writer got wrong or fontTools would not
    # keep. Only the file checksum and the count of long metrics may change, because fontTools
    # packs trailing equal advances tighter and so lays the tables out differently.
    xml = io.StringIO()
    font.saveXML(xml)
    rebuilt = TTFont(recalcTimestamp=False)
    rebuilt.importXML(io.StringIO(xml.getvalue()))
    compiled = io.BytesIO()
    rebuilt.save(compiled)
    again = TTFont(io.BytesIO(compiled.getvalue()))
    decode_all(again, problems, "after the round trip")
    xml_again = io.StringIO()
    again.saveXML(xml_again)
    layout = re.compile(r"<(checkSumAdjustment|numberOfHMetrics) value=")
    changed = [line for line in difflib.unified_diff(xml.getvalue().splitlines(),
                                                     xml_again.getvalue().splitlines(),
                                                     lineterm="", n=0)
               if line[:1] in "+-" and line[:3] not in ("+++", "---")
               and not layout.search(line)]
    if changed:
        problems.append("the TTX round trip changed the font:\n  " + "\n  ".join(changed[:20]))

    problems += [f"fontTools reported: {m}" for m in collect.messages]
    for p in problems:
        print(p)
    if not problems:
        print(f"fontTools: {path}: {len(font.getGlyphOrder())} glyphs, every table reads back")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
