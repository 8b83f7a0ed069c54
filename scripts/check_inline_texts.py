#!/usr/bin/env python3
"""Finds user texts written into the app shell and the features instead of the catalogue.

Every text a user reads lives in src/l10n/catalogue/ (docs/l10n.md), where the
generator checks both languages and one action keeps one word. Refused here:
  - `pick(...)` fed a literal, as in `l10n.pick(u"Save"_s, u"...")`: an inline
    pair the catalogue never sees (a key's accessor says it once);
  - a string literal in Myanmar script: a Burmese text kept beside its screen,
    whatever helper or table chooses it.
Comments are ignored.

Usage: check_inline_texts.py FILE...  Prints file:line: reason for each hit;
exits 1 if any.
"""
import re
import sys

from check_co_await import strip_comments_and_strings
from source_checks import report

# The stripped text keeps a literal's prefix and quotes, so `pick(u"` stays.
INLINE_PAIR = re.compile(r'\bpick\(\s*(?:(?:u8|u|U|L)?"|QStringLiteral\(|QString::fromUtf16\()')
MYANMAR = re.compile(r"[\u1000-\u109f\uaa60-\uaa7f\ua9e0-\ua9ff]")


def literal_spans(text: str) -> list:
    """(start, end) of each string literal, comments skipped, as the stripper reads them."""
    code = strip_comments_and_strings(text)
    spans = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith("//", i) or text.startswith("/*", i):
            # Blanked from its first character: a comment, not a literal.
            j = i
            while j < n and code[j] == " " and text[j] != "\n":
                j += 1
            i = max(j, i + 1)
        elif text[i] in "\"'" and code[i] == text[i] and not (text[i] == "'" and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and code[j] == " " and text[j] != "\n":
                j += 1
            spans.append((i, j + 1))
            i = j + 1
        elif text.startswith('R"', i) and code[i + 1] == " ":
            j = i + 1
            while j < n and code[j] in " \n":
                j += 1
            spans.append((i, j))
            i = j
        else:
            i += 1
    return spans


def check(path: str) -> list:
    with open(path, encoding="utf-8") as f:
        text = f.read()
    code = strip_comments_and_strings(text)
    hits = set()
    for m in INLINE_PAIR.finditer(code):
        hits.add((code.count("\n", 0, m.start()) + 1,
                  "inline text pair (add a key to src/l10n/catalogue/)"))
    for start, end in literal_spans(text):
        if MYANMAR.search(text, start, end):
            hits.add((text.count("\n", 0, start) + 1, "Burmese text (take it from the catalogue)"))
    return sorted(hits)


def main(argv: list) -> int:
    return report(argv, check)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
