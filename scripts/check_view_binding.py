#!/usr/bin/env python3
"""Finds screens that wire the theme or the language by hand beside their
provider subscriptions.

A presentation file (src/features/*/presentation/, src/app/) that follows
providers with `listen(` binds its views through `bindView`
(src/shared/states/view_binding.h), so that the theme, the language and the
providers end in one render per event-loop turn. Refused in such a file:
  - `themeController().bind(...)`;
  - a connection to `ThemeController::themeChanged`;
  - a connection to `LocalizationScope::localizationsChanged`;
  - `bindTexts(...)`, the texts set apart from the render that the
    subscriptions drive.
A painted control that only follows the theme, in a file with no `listen(`,
passes. Comments and string contents are ignored.

Usage: check_view_binding.py FILE...   Files outside the presentation code are
         skipped; prints file:line: reason for each hit, exits 1 if any.
       check_view_binding.py --self-test   Runs the checker on planted forms.
"""
import re
import sys

from check_co_await import strip_comments_and_strings
from source_checks import report

PRESENTATION = re.compile(r"(?:^|/)src/(?:features/[^/]+/presentation|app)/")
LISTEN = re.compile(r"(?:\.|->)\s*listen\s*\(")
HAND_WIRED = [
    (re.compile(r"\bthemeController\s*\(\s*\)\s*\.\s*bind\s*\("),
     "theme bound by hand beside listen (bind the view once with bindView)"),
    (re.compile(r"\bThemeController\s*::\s*themeChanged\b"),
     "theme change wired by hand beside listen (bind the view once with bindView)"),
    (re.compile(r"\bLocalizationScope\s*::\s*localizationsChanged\b"),
     "language change wired by hand beside listen (bind the view once with bindView)"),
    (re.compile(r"\bbindTexts\s*\("),
     "texts bound apart beside listen (set them in the render bindView runs)"),
]


def in_scope(path: str) -> bool:
    return bool(PRESENTATION.search(path.replace("\\", "/")))


def check_text(text: str) -> list:
    """(line, reason) for each hand-wired theme or language in `text`."""
    code = strip_comments_and_strings(text)
    if not LISTEN.search(code):
        return []
    hits = []
    for pattern, reason in HAND_WIRED:
        for m in pattern.finditer(code):
            hits.append((code.count("\n", 0, m.start()) + 1, reason))
    return sorted(hits)


# Each planted file and the lines the checker must report in it.
PLANTED = [
    ("theme bind beside listen", """
Page::Page(ProviderContainer &c) {
    m_sub = c.listen(pageProvider, [this](const PageState &) { render(); });
    themeController().bind(this, [this](const AppTheme &) { render(); });
}""", [4]),
    ("theme bind split over lines beside a pointer's listen", """
void Sheet::watch() {
    m_sub = m_container->listen(sheetProvider, [this](auto) { render(); });
    themeController()
        .bind(m_close, [this](const AppTheme &t) { tint(t); });
}""", [4]),
    ("theme signal connected beside listen", """
Card::Card(ProviderContainer &c) {
    connect(&themeController(), &ThemeController::themeChanged, this, [this] { update(); });
    m_sub = c.listen(cardProvider, [this](bool) { update(); });
}""", [3]),
    ("language signal connected beside listen", """
Panel::Panel(ProviderContainer &c) {
    if (LocalizationScope *scope = LocalizationScope::of(this))
        QObject::connect(scope, &LocalizationScope::localizationsChanged, this,
                         [this] { retranslate(); });
    m_sub = c.listen(panelProvider, [this](auto) { render(); });
}""", [4]),
    ("texts bound apart beside listen", """
Sheet::Sheet(ProviderContainer &c) {
    bindTexts(this, [this](const AppLocalizations &l10n) { m_title->setText(l10n.title()); });
    m_sub = c.listen(sheetProvider, [this](const SheetState &s) { m_save->setLoading(s.busy); });
}""", [3]),
    ("texts bound apart without listen", """
Sheet::Sheet(QWidget *parent) : QWidget(parent) {
    bindTexts(this, [this](const AppLocalizations &l10n) { m_title->setText(l10n.title()); });
}""", []),
    ("bound once", """
Page::Page(ProviderContainer &c) {
    m_binding = bindView(this, c, [this] { render(); }, pageProvider);
    m_effects = c.listen(pageProvider, [this](const PageState &s) { toast(s); });
}""", []),
    ("painted control without listen", """
Dot::Dot(QWidget *parent) : QWidget(parent) {
    themeController().bind(this, [this](const AppTheme &) { update(); });
}""", []),
    ("the forms in a comment and a string", """
Page::Page(ProviderContainer &c) {
    // themeController().bind(this, ...) was the old way.
    const QString note = u"themeController().bind("_s;
    m_sub = c.listen(pageProvider, [this](auto) { render(); });
}""", []),
]

SCOPE_CASES = [
    ("src/features/chat/presentation/chat_page/chat_detail_page.cpp", True),
    ("src/features/company/presentation/company_page.h", True),
    ("src/app/root/main_layout.cpp", True),
    ("/work/tree/src/app/services/check_update_version_widget.cpp", True),
    ("src/shared/states/view_binding.cpp", False),
    ("src/features/chat/domain/message_notifier.cpp", False),
    ("tests/features/company/company_screens_test.cpp", False),
]


def self_test() -> int:
    failures = []
    for name, text, expected in PLANTED:
        found = [line for line, _ in check_text(text)]
        if found != expected:
            failures.append(f"planted '{name}': reported lines {found}, expected {expected}")
    for path, expected in SCOPE_CASES:
        if in_scope(path) != expected:
            failures.append(f"scope of {path}: {not expected}, expected {expected}")
    for line in failures:
        print("check_view_binding self-test: " + line)
    return 1 if failures else 0


def check(path: str) -> list:
    if not in_scope(path):
        return []
    with open(path, encoding="utf-8") as f:
        return check_text(f.read())


def main(argv: list) -> int:
    return report(argv, check, self_test)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
