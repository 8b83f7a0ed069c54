#!/usr/bin/env python3
"""Checks that each .cpp beside a header with Q_OBJECT, Q_GADGET or Q_NAMESPACE
includes that header's moc output ("moc_<name>.cpp") at its end.

The moc output then compiles inside the class's own translation unit (and its
unity batch), whose headers are already parsed, instead of in a per-module
mocs_compilation.cpp that parses them all again.

Usage: check_moc_includes.py FILE...   (the .h files to check; others are ignored)
"""
import os
import re
import sys

META = re.compile(r'^\s*(Q_OBJECT|Q_GADGET|Q_NAMESPACE)\b', re.M)


def main(paths):
    problems = []
    for header in paths:
        if not header.endswith('.h'):
            continue
        source = header[:-2] + '.cpp'
        if not os.path.exists(source):
            continue
        with open(header, encoding='utf-8') as f:
            if not META.search(f.read()):
                continue
        include = '#include "moc_%s.cpp"' % os.path.basename(header)[:-2]
        with open(source, encoding='utf-8') as f:
            if include not in f.read():
                problems.append('%s: add %s at its end (its header has moc input)' % (source, include))
    for line in problems:
        print('check-style: ' + line)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
