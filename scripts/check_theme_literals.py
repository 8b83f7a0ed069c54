#!/usr/bin/env python3
"""Finds colours and font sizes written into views instead of read from the theme.

Views (the kit outside src/shared/theme/, the app shell, the features) take
colours, style sheets and text sizes from AppTheme, so that both themes and
the text scale reach every screen. Refused outside the theme:
  - literal colours: `fromArgb(0x...)`, `QColor::fromRgba(0x...)`,
    `fromRgb(...)` and the other `QColor::from...` makers whose first
    argument is a number, `qRgb(...)` / `qRgba(...)` likewise, `QColor(...)`
    (the empty `QColor()` is no colour and passes, as does a function type's `QColor(const T &)`), `Qt::white`, `Qt::black`
    and the other named global colours, "#RRGGBB" strings;
  - `setStyleSheet(...)`;
  - literal font sizes: `setPointSize(12)`, `setPixelSize(12)`,
    `setPointSizeF(12.5)`, `QFont(family, 12)` and the theme's own
    `font(12)` / `font(12, weight)` in place of a text role.
Comments and string contents (other than the colour strings) are ignored.

Usage: check_theme_literals.py FILE...  Prints file:line: reason for each hit;
exits 1 if any.
"""
import re
import sys

from check_co_await import strip_comments_and_strings
from source_checks import report

NAMED = r"white|black|red|green|blue|gray|darkGray|lightGray|yellow|cyan|magenta"
NUMBER = r"[0-9]+(?:\.[0-9]+)?"
RULES = [
    (re.compile(r"\bfromArgb\(\s*0[xX]"), "literal colour (name it in the theme)"),
    # A maker fed a number is a colour written down; fed a variable (a colour
    # received as data, a hue computed from a name) it passes.
    (re.compile(r"\bfrom(?:Rgb|Rgba|RgbF|RgbaF|Rgba64|Hsv|HsvF|Hsl|HslF|Cmyk|CmykF)"
                r"\(\s*[-+]?\.?[0-9]"), "literal colour (name it in the theme)"),
    (re.compile(r"\bqRgba?\(\s*[-+]?[0-9]"), "literal colour (name it in the theme)"),
    (re.compile(r"\bQColor\((?!\s*\)|\s*const\b)"), "literal colour (take it from the theme)"),
    (re.compile(r"\bQt::(?:%s)\b" % NAMED), "named colour (take it from the theme)"),
    (re.compile(r"\bsetStyleSheet\s*\("), "style sheet (the theme styles widgets)"),
    (re.compile(r"\bset(?:Point|Pixel)Size(?:F)?\(\s*%s\s*\)" % NUMBER),
     "literal font size (use a text role of the theme)"),
    (re.compile(r"\bQFont\([^;()]*,\s*%s\s*[,)]" % NUMBER),
     "literal font size (use a text role of the theme)"),
    (re.compile(r"(?:\.|->)font\(\s*%s\s*[,)]" % NUMBER),
     "literal font size (use a text role: t.font(t.text.bodyMedium))"),
]
HEX_STRING = re.compile(r'"#[0-9A-Fa-f]{3,8}"')


def check(path: str) -> list:
    with open(path, encoding="utf-8") as f:
        text = f.read()
    hits = []
    # Colour strings live inside literals, which the stripped text blanks.
    for m in HEX_STRING.finditer(text):
        hits.append((text.count("\n", 0, m.start()) + 1, "colour string (take it from the theme)"))
    code = strip_comments_and_strings(text)
    for pattern, reason in RULES:
        for m in pattern.finditer(code):
            hits.append((code.count("\n", 0, m.start()) + 1, reason))
    return sorted(hits)


def main(argv: list) -> int:
    return report(argv, check)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
