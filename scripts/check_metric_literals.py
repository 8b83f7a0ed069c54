#!/usr/bin/env python3
"""Finds spacing, sizes and font ratios written into views instead of read from the theme.

Screens take their metrics from AppTheme (`t.spacing`, `t.radius`,
`t.iconSize`, a feature's metric struct built from the theme), as they take
colours, so that a change of rhythm reaches every screen at once. Refused in
the app shell, the features and the UI kit outside its theme (a folder's
`*_metrics.h` names its own numbers):
  - spacing: `setSpacing(8)`, `addSpacing(8)`, `setHorizontalSpacing(8)`,
    `setVerticalSpacing(8)` given a non-zero number;
  - margins: `setContentsMargins(...)` and `QMargins(...)` with any non-zero
    number among their arguments (`setContentsMargins(0, 0, 0, 0)` and
    `QMargins()` pass);
  - fixed sizes: `setFixedSize(...)`, `setFixedWidth(...)`,
    `setFixedHeight(...)` given a non-zero number;
  - literal sizes: `QSize(18, 18)`, `QSizeF{18, 18}` and `QSize box(18, 18)`
    built from two numbers (icon sizes, skeleton bars); a file's named
    constant (`constexpr QSizeF kBlockImageBox{250, 200}`) passes;
  - font ratios: `pointSizeF() * 20.0 / 16.0` and the like, a text size
    computed from another one instead of read from a text role;
  - literal text sizes given to the font helpers: `kitLabel(text, 14, ...)`,
    `bindLabelStyle(label, 14, ...)`, `t.font(14)` (a number, a number added
    to something, or a choice between numbers): they take a text role
    (`t.text.bodyMedium.withWeight(...)`).
An argument counts as a number when it is one (`12`, `-4`, `1.5`) or adds one
to something else (`m.gap + 6`); scaling a token (`m.gap * 2`, `m.gap / 2`)
passes. Comments and string contents are ignored.

Usage: check_metric_literals.py FILE...  Prints file:line: reason; exits 1 if any.
       check_metric_literals.py --self-test  Checks the rules on planted forms.
"""
import re
import sys

from check_co_await import strip_comments_and_strings
from source_checks import report

NUMBER = r"[0-9]+(?:\.[0-9]*)?[fF]?"
NONZERO = re.compile(r"^[-+]?\s*(?:0*[1-9][0-9]*(?:\.[0-9]*)?|0*\.[0-9]*[1-9][0-9]*)[fF]?$")

CALLS = [
    (re.compile(r"\b(?:set|add)(?:Horizontal|Vertical)?Spacing\s*\("),
     "literal spacing (use t.spacing or the feature's metrics)"),
    (re.compile(r"\bsetContentsMargins\s*\("),
     "literal margins (use t.spacing or the feature's metrics)"),
    (re.compile(r"\bQMarginsF?\s*\("),
     "literal margins (use t.spacing or the feature's metrics)"),
    (re.compile(r"\bsetFixed(?:Size|Width|Height)\s*\("),
     "literal fixed size (name it in the feature's metrics)"),
]
# `QSize(18, 18)`, `QSize{18, 18}` and `QSize box(18, 18)`; a file's named
# constant (`constexpr QSize kTileSize{...}`) is a name with its role and passes.
LITERAL_SIZE = re.compile(r"\bQSizeF?\s*(?:\w+\s*)?[({]\s*(" + NUMBER + r")\s*,\s*(" + NUMBER
                          + r")\s*[)}]")
CONSTANT_BEFORE = re.compile(r"\bconstexpr\s+(?:const\s+)?$")
# The font helpers and which argument is the text size.
FONT_HELPERS = [
    (re.compile(r"\bkitLabel\s*\("), 1),
    (re.compile(r"\bbindLabelStyle\s*\("), 1),
    (re.compile(r"(?:\.|->)font\s*\("), 0),
]
FONT_RATIO = re.compile(
    r"\b(?:pointSizeF?|pixelSize)\s*\(\s*\)\s*[*/]\s*" + NUMBER
    + r"|" + NUMBER + r"\s*\*\s*[\w.>-]*(?:pointSizeF?|pixelSize)\s*\(\s*\)")


def arguments(code: str, open_paren: int) -> list:
    """The top-level arguments of the call whose '(' is at open_paren."""
    depth, start, args = 0, open_paren + 1, []
    for i in range(open_paren, len(code)):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(code[start:i])
                return [a.strip() for a in args]
        elif c == "," and depth == 1:
            args.append(code[start:i])
            start = i + 1
    return []


def additive_terms(arg: str) -> list:
    """The terms of arg joined by a binary + or - at its top level."""
    depth, start, terms, prev = 0, 0, [], ""
    for i, c in enumerate(arg):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c in "+-" and depth == 0 and (prev.isalnum() or prev in "_.)]"):
            terms.append(arg[start:i])
            start = i + 1
        if not c.isspace():
            prev = c
    terms.append(arg[start:])
    return [" ".join(t.split()) for t in terms]


def is_literal(arg: str) -> bool:
    """A non-zero number, or one added to or taken from something else."""
    return any(NONZERO.match(t) for t in additive_terms(arg))


def is_literal_size(arg: str) -> bool:
    """A literal, or a choice (`a ? 18 : 14`) one of whose branches is one."""
    if is_literal(arg):
        return True
    depth, question = 0, -1
    for i, c in enumerate(arg):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "?" and depth == 0 and question < 0:
            question = i
        elif c == ":" and depth == 0 and question >= 0 and arg[i - 1] != ":" and \
                (i + 1 >= len(arg) or arg[i + 1] != ":"):
            return is_literal_size(arg[question + 1:i]) or is_literal_size(arg[i + 1:])
    return False


def check_code(code: str) -> list:
    hits = []
    for pattern, index in FONT_HELPERS:
        for m in pattern.finditer(code):
            args = arguments(code, m.end() - 1)
            if len(args) > index and is_literal_size(args[index]):
                hits.append((code.count("\n", 0, m.start()) + 1,
                             "literal text size (use a text role of the theme)"))
    for pattern, reason in CALLS:
        for m in pattern.finditer(code):
            if any(is_literal(a) for a in arguments(code, m.end() - 1)):
                hits.append((code.count("\n", 0, m.start()) + 1, reason))
    for m in LITERAL_SIZE.finditer(code):
        line_start = code.rfind("\n", 0, m.start()) + 1
        if CONSTANT_BEFORE.search(code[line_start:m.start()]):
            continue
        if NONZERO.match(m.group(1)) or NONZERO.match(m.group(2)):
            hits.append((code.count("\n", 0, m.start()) + 1,
                         "literal size (use t.iconSize or the feature's metrics)"))
    for m in FONT_RATIO.finditer(code):
        hits.append((code.count("\n", 0, m.start()) + 1,
                     "font size by ratio (use a text role of the theme)"))
    return sorted(hits)


def check(path: str) -> list:
    with open(path, encoding="utf-8") as f:
        return check_code(strip_comments_and_strings(f.read()))


PLANTED = [
    ("layout->setSpacing(8);", True),
    ("layout->addSpacing(6);", True),
    ("grid->setHorizontalSpacing(12);", True),
    ("grid->setVerticalSpacing( 4 );", True),
    ("layout->setContentsMargins(16, 12, 16, 12);", True),
    ("layout->setContentsMargins(0, 0, 0, 12);", True),
    ("layout->setContentsMargins(QMargins(8, 0, 8, 0));", True),
    ("layout->setContentsMargins(m.inset + 4, 0, m.inset, 0);", True),
    ("box->setFixedSize(40, 40);", True),
    ("box->setFixedWidth(200);", True),
    ("box->setFixedHeight(30 + 12);", True),
    ("box->setFixedSize(QSize(36, 36));", True),
    ("button->setIconSize(QSize(22, 22));", True),
    ("new CommonSvg(icon, QSizeF(18.5, 18.5), color);", True),
    ("new CommonSvg(icon, QSize{18, 18}, color);", True),
    ("const QSize box(18, 18);", True),
    ("constexpr QSizeF kBlockImageBox{250, 200};", False),
    ("const QSize box(m.tile, m.tile);", False),
    ("f.setPointSizeF(f.pointSizeF() * 20.0 / 16.0);", True),
    ("f.setPixelSize(f.pixelSize() * 1.25);", True),
    ("f.setPointSizeF(1.25 * f.pointSizeF());", True),
    ("kitLabel(text, 14, QFont::Normal, color, this);", True),
    ("kitLabel(text, preview ? 18 : 14, QFont::DemiBold, color);", True),
    ("bindLabelStyle(label, 12 + 1, QFont::Bold, color);", True),
    ("const QFont f = t.font(14, QFont::Bold);", True),
    ("const QFont f = theme().font(13);", True),
    ("kitLabel(text, t.text.bodyMedium, color, this);", False),
    ("kitLabel(text, preview ? t.text.subtitle : t.text.titleSmall, color);", False),
    ("bindLabelStyle(label, t.text.caption.withWeight(QFont::Bold), color);", False),
    ("const QFont f = t.font(t.text.heading);", False),
    ("const QFont f = theme().font(0.7 * m_options.radius, QFont::Bold);", False),
    ("layout->setSpacing(0);", False),
    ("layout->setSpacing(t.spacing.sm);", False),
    ("layout->addSpacing(m.sectionGap);", False),
    ("layout->setContentsMargins(0, 0, 0, 0);", False),
    ("layout->setContentsMargins(QMargins());", False),
    ("layout->setContentsMargins(SpacingTokens::symmetric(s.lg, s.md));", False),
    ("layout->setContentsMargins(s.lg, 0, s.lg, s.md);", False),
    ("layout->setContentsMargins(m.inset * 2, 0, m.inset / 2, 0);", False),
    ("layout->setContentsMargins(-m.inset, 0, m.inset - m.rule, 0);", False),
    ("rect.marginsRemoved(QMargins(m.inset, 0, m.inset, 0));", False),
    ("rect.marginsRemoved(QMargins(4, 4, 4, 4));", True),
    ("box->setFixedSize(m.avatar, m.avatar);", False),
    ("box->setFixedHeight(m.bar + m.rule);", False),
    ("box->setFixedSize(QSize(m.avatar, m.avatar));", False),
    ("button->setIconSize(QSize(t.iconSize.lg, t.iconSize.lg));", False),
    ("button->setIconSize(QSize(0, 0));", False),
    ("f.setPointSizeF(t.font(t.text.heading).pointSizeF());", False),
    ("// layout->setSpacing(8); in a comment", False),
    ('label->setText(u"setSpacing(8)"_s);', False),
    ("scaled = f.pointSizeF() * t.textScaleFactor;", False),
]


def self_test() -> int:
    failed = 0
    for line, refused in PLANTED:
        got = bool(check_code(strip_comments_and_strings(line)))
        if got != refused:
            print(f"check_metric_literals self-test: {'missed' if refused else 'refused'}: {line}")
            failed = 1
    return failed


def main(argv: list) -> int:
    return report(argv, check, self_test)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
