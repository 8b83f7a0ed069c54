#!/usr/bin/env python3
"""Finds tasks handed to QCoro::connect in the program's sources.

A task that nobody awaits is started with startDetached (core/async/detached_task.h),
with a context and a callback where one is needed: an exception escaping it then
reaches the error hook. QCoro::connect keeps the exception in a task that nobody
reads, so it is lost. Comments and strings are ignored.

Usage: check_detached_tasks.py FILE...  Prints file:line: reason for each hit;
exits 1 if any. --self-test runs the planted forms.
"""
import re
import sys

from check_co_await import strip_comments_and_strings
from source_checks import report

BARE_CONNECT = re.compile(r"\bQCoro\s*::\s*connect\s*\(")

PLANTED = [
    ("QCoro::connect(load(), this, [] {});", True),
    ("    QCoro::connect(\n        showDialog(this), this, [](bool) {});", True),
    ("QCoro :: connect (task, ctx, cb);", True),
    ("startDetached(load(), this, [] {});", False),
    ("// QCoro::connect(load(), this, [] {});", False),
    ('const char *why = "QCoro::connect(x)";', False),
    ("QObject::connect(a, &A::b, this, [] {});", False),
]


def check_code(code: str) -> list:
    return [code.count("\n", 0, m.start()) + 1 for m in BARE_CONNECT.finditer(code)]


def check(path: str) -> list:
    with open(path, encoding="utf-8") as f:
        code = strip_comments_and_strings(f.read())
    return [(line, "start the task with startDetached (core/async/detached_task.h), not QCoro::connect")
            for line in check_code(code)]


def self_test() -> int:
    failed = 0
    for text, refused in PLANTED:
        got = bool(check_code(strip_comments_and_strings(text)))
        if got != refused:
            print(f"check_detached_tasks self-test: {'missed' if refused else 'refused'}: {text!r}")
            failed = 1
    return failed


def main(argv: list) -> int:
    return report(argv, check, self_test)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
