#!/usr/bin/env python3
"""Compiles the text catalogue (JSON files) into C++.

Usage: generate_catalogue.py --out-dir DIR [--root DIR] [--samples] FILE...

Writes into DIR:
  app_localizations_texts.h   the abstract accessors, one per key
  app_localizations_en.h/.cpp AppLocalizationsEn
  app_localizations_my.h/.cpp AppLocalizationsMy
  service_error_texts.h/.cpp  the table of service error keys ("serviceError")
                              and the accessors of their texts, sorted by key
  catalogue_samples.cpp       (with --samples) every accessor called with
                              sample arguments, for the catalogue's own tests

Every problem found in the files is printed as "error: FILE: key "k": what"
and the script exits with status 1 without touching its outputs. The format
is described in docs/l10n.md.
"""

import argparse
import json
import os
import re
import sys

LANGUAGES = ("en", "my")
LANGUAGE_CLASSES = {"en": "AppLocalizationsEn", "my": "AppLocalizationsMy"}

# Plural categories each language distinguishes (besides exact "=N" forms).
# English: "one" for exactly 1; Burmese has no grammatical number.
PLURAL_CATEGORIES = {"en": ("one", "other"), "my": ("other",)}

PLACEHOLDER_TYPES = {
    "String": "const QString &",
    "int": "qint64",
    "num": "double",
}

ENTRY_FIELDS = {"en", "my", "placeholders", "plural", "description", "serviceError"}

IDENTIFIER = re.compile(r"[a-z][A-Za-z0-9]*\Z")
EXACT_FORM = re.compile(r"=(0|[1-9][0-9]*)\Z")

# Names a key or placeholder cannot take: C++ keywords and alternative
# tokens, Qt's keyword macros, common C macros, and the members that the
# hand-written AppLocalizations already has.
RESERVED_NAMES = set(
    """
    alignas alignof and and_eq asm auto bitand bitor bool break case catch char
    char8_t char16_t char32_t class compl concept const consteval constexpr
    constinit const_cast continue co_await co_return co_yield decltype default
    delete do double dynamic_cast else enum explicit export extern false float
    for friend goto if inline int long mutable namespace new noexcept not not_eq
    nullptr operator or or_eq private protected public register reinterpret_cast
    requires return short signed sizeof static static_assert static_cast struct
    switch template this thread_local throw true try typedef typeid typename
    union unsigned using virtual void volatile wchar_t while xor xor_eq
    final override import module
    signals slots emit foreach forever
    assert errno stdin stdout stderr major minor offsetof setjmp unix linux
    localeName isBurmese pick of forLanguageCode isSupported languageCodeOf
    numberText
    """.split()
)

PLACEHOLDER_REF = re.compile(r"\{([A-Za-z_][A-Za-z0-9_]*)\}")


class CatalogueError(Exception):
    pass


def reject_duplicate_keys(pairs):
    seen = {}
    for key, value in pairs:
        if key in seen:
            raise CatalogueError('duplicate key "%s" in one object' % key)
        seen[key] = value
    return seen


def parse_text(text):
    """Splits a text into literal strings and placeholder names.

    Returns a list of ("lit", str) and ("ref", name). "{{" and "}}" stand for
    literal braces; "{name}" is a placeholder; any other brace is an error.
    """
    parts = []
    literal = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "{":
            if text.startswith("{{", i):
                literal.append("{")
                i += 2
                continue
            m = PLACEHOLDER_REF.match(text, i)
            if not m:
                raise CatalogueError(
                    'stray "{" at offset %d (write "{{" for a literal brace)' % i)
            if literal:
                parts.append(("lit", "".join(literal)))
                literal = []
            parts.append(("ref", m.group(1)))
            i = m.end()
            continue
        if c == "}":
            if text.startswith("}}", i):
                literal.append("}")
                i += 2
                continue
            raise CatalogueError(
                'stray "}" at offset %d (write "}}" for a literal brace)' % i)
        if ord(c) < 0x20 and c not in "\n\t":
            raise CatalogueError("control character U+%04X in text" % ord(c))
        literal.append(c)
        i += 1
    if literal:
        parts.append(("lit", "".join(literal)))
    return parts


class Entry:
    def __init__(self, key, source):
        self.key = key
        self.source = source
        self.description = None
        self.service_error = None  # the service's error key this text answers
        self.placeholders = []  # [(name, type)] in declaration order
        self.plural = None  # name of the plural placeholder, or None
        # language -> parts (plain) or [(form, parts)] (plural)
        self.texts = {}
        self.english = ""  # for the doc comment


def validate_text(entry, language, form, text, errors, where):
    label = '"%s" text' % language if form is None else '"%s" form "%s"' % (language, form)
    if not isinstance(text, str):
        errors.append('%s: %s is not a string' % (where, label))
        return None
    if not text.strip():
        errors.append('%s: %s is empty' % (where, label))
        return None
    try:
        parts = parse_text(text)
    except CatalogueError as e:
        errors.append("%s: %s: %s" % (where, label, e))
        return None
    declared = {name for name, _ in entry.placeholders}
    used = {value for kind, value in parts if kind == "ref"}
    for name in sorted(used - declared):
        errors.append('%s: %s uses "{%s}", which is not declared in "placeholders"'
                      % (where, label, name))
    # Exact and "one" forms may leave a placeholder out ("1 Reply"); a plain
    # text and the "other" form must use every one, so that no translation
    # silently drops a value.
    if form is None or form == "other":
        for name, _ in entry.placeholders:
            if name not in used:
                errors.append('%s: %s does not use the declared placeholder "{%s}"'
                              % (where, label, name))
    return parts


def read_entry(key, raw, source, errors):
    where = '%s: key "%s"' % (source, key)
    entry = Entry(key, source)
    if not IDENTIFIER.match(key):
        errors.append('%s: a key is a camelCase name (a lower-case letter, then letters '
                      'and digits)' % where)
    elif key in RESERVED_NAMES:
        errors.append('%s: "%s" is reserved in C++ or by AppLocalizations; choose another '
                      'name' % (where, key))
    if not isinstance(raw, dict):
        errors.append('%s: an entry is an object with "en" and "my"' % where)
        return None
    for field in sorted(set(raw) - ENTRY_FIELDS):
        errors.append('%s: unknown field "%s" (allowed: %s)'
                      % (where, field, ", ".join(sorted(ENTRY_FIELDS))))
    for language in LANGUAGES:
        if language not in raw:
            errors.append('%s: missing the "%s" text' % (where, language))

    description = raw.get("description")
    if description is not None and not isinstance(description, str):
        errors.append('%s: "description" is not a string' % where)
    else:
        entry.description = description

    service_error = raw.get("serviceError")
    if service_error is not None:
        if not isinstance(service_error, str) or not service_error.strip():
            errors.append('%s: "serviceError" is a service error key, a non-empty string'
                          % where)
        elif raw.get("placeholders"):
            # The resolver calls the accessor without arguments.
            errors.append('%s: an entry with "serviceError" takes no placeholders' % where)
        else:
            entry.service_error = service_error

    placeholders = raw.get("placeholders", {})
    if not isinstance(placeholders, dict):
        errors.append('%s: "placeholders" is an object of name -> type' % where)
        placeholders = {}
    for name, kind in placeholders.items():
        if not IDENTIFIER.match(name) or name in RESERVED_NAMES:
            errors.append('%s: placeholder "%s" is not a usable camelCase name' % (where, name))
            continue
        if kind not in PLACEHOLDER_TYPES:
            errors.append('%s: placeholder "%s" has type %s; use one of %s'
                          % (where, name, json.dumps(kind), ", ".join(PLACEHOLDER_TYPES)))
            continue
        entry.placeholders.append((name, kind))

    plural = raw.get("plural")
    if plural is not None:
        if plural not in placeholders:
            errors.append('%s: "plural" names "%s", which is not a declared placeholder'
                          % (where, plural))
            return None
        if placeholders[plural] != "int":
            errors.append('%s: the plural placeholder "%s" must have type "int"' % (where, plural))
            return None
        entry.plural = plural

    for language in LANGUAGES:
        if language not in raw:
            continue
        value = raw[language]
        if entry.plural is None:
            parts = validate_text(entry, language, None, value, errors, where)
            if parts is not None:
                entry.texts[language] = parts
                if language == "en":
                    entry.english = value
            continue
        if not isinstance(value, dict):
            errors.append('%s: with "plural", the "%s" text is an object of forms '
                          '("=0", "one", "other"...)' % (where, language))
            continue
        if "other" not in value:
            errors.append('%s: the "%s" forms lack "other"' % (where, language))
        forms = []
        for form, text in value.items():
            if not EXACT_FORM.match(form) and form not in PLURAL_CATEGORIES[language]:
                errors.append('%s: "%s" has no plural form "%s" (allowed: "=N", %s)'
                              % (where, language, form,
                                 ", ".join('"%s"' % c for c in PLURAL_CATEGORIES[language])))
                continue
            parts = validate_text(entry, language, form, text, errors, where)
            if parts is not None:
                forms.append((form, parts))
        entry.texts[language] = forms
        if language == "en" and isinstance(value.get("other"), str):
            entry.english = value["other"]
    return entry


def read_catalogue(paths, root):
    errors = []
    entries = []
    owner = {}
    service_owner = {}
    for path in paths:
        shown = os.path.relpath(path, root) if root else path
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f, object_pairs_hook=reject_duplicate_keys)
        except OSError as e:
            errors.append("%s: cannot read: %s" % (shown, e.strerror))
            continue
        except CatalogueError as e:
            errors.append("%s: %s" % (shown, e))
            continue
        except ValueError as e:
            errors.append("%s: not valid JSON: %s" % (shown, e))
            continue
        if not isinstance(data, dict):
            errors.append("%s: a catalogue file is one JSON object of key -> entry" % shown)
            continue
        for key, raw in data.items():
            if key in owner:
                errors.append('%s: key "%s" is already defined in %s' % (shown, key, owner[key]))
                continue
            owner[key] = shown
            entry = read_entry(key, raw, shown, errors)
            if entry is None:
                continue
            if entry.service_error is not None:
                if entry.service_error in service_owner:
                    errors.append('%s: key "%s": service error "%s" is already answered by "%s"'
                                  % (shown, key, entry.service_error,
                                     service_owner[entry.service_error]))
                    continue
                service_owner[entry.service_error] = key
            entries.append(entry)
    return entries, errors


def cpp_string(text):
    """A C++ UTF-16 literal (u"..."_s) of text; non-ASCII goes as escapes so
    that the generated files do not depend on the compiler's source charset."""
    out = []
    for c in text:
        code = ord(c)
        if c == '"':
            out.append('\\"')
        elif c == "\\":
            out.append("\\\\")
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif 0x20 <= code < 0x7F:
            out.append(c)
        elif code <= 0xFFFF:
            out.append("\\u%04X" % code)
        else:
            out.append("\\U%08X" % code)
    return 'u"%s"_s' % "".join(out)


def signature(entry):
    def parameter(name, kind):
        cpp_type = PLACEHOLDER_TYPES[kind]
        return cpp_type + name if cpp_type.endswith("&") else "%s %s" % (cpp_type, name)

    return ", ".join(parameter(name, kind) for name, kind in entry.placeholders)


def expression(entry, parts):
    kinds = dict(entry.placeholders)
    terms = []
    for kind, value in parts:
        if kind == "lit":
            terms.append(cpp_string(value))
        elif kinds[value] == "String":
            terms.append(value)
        else:
            terms.append("numberText(%s)" % value)
    return " + ".join(terms)


def comment_text(text):
    return text.replace("\n", "\\n").replace("\t", "\\t")


def body(entry, language):
    if entry.plural is None:
        return ["    return %s;" % expression(entry, entry.texts[language])]
    forms = dict(entry.texts[language])
    lines = []
    # Exact forms first, in ascending order, then the language's categories.
    exact = sorted((int(form[1:]), form) for form in forms if form.startswith("="))
    for number, form in exact:
        lines.append("    if (%s == %d)" % (entry.plural, number))
        lines.append("        return %s;" % expression(entry, forms[form]))
    if "one" in forms:
        lines.append("    if (%s == 1)" % entry.plural)
        lines.append("        return %s;" % expression(entry, forms["one"]))
    lines.append("    return %s;" % expression(entry, forms["other"]))
    return lines


def header_texts(entries):
    lines = [
        "// Generated by src/l10n/generate_catalogue.py from the catalogue files; do not edit.",
        "#pragma once",
        "",
        "#include <QString>",
        "",
        "namespace tavrin {",
        "",
        "/// The accessors of every user text; AppLocalizations adds the rest.",
        "class AppLocalizationsTexts {",
        "public:",
        "    AppLocalizationsTexts() = default;",
        "    AppLocalizationsTexts(const AppLocalizationsTexts &) = delete;",
        "    AppLocalizationsTexts &operator=(const AppLocalizationsTexts &) = delete;",
        "    virtual ~AppLocalizationsTexts() = default;",
        "",
    ]
    for entry in entries:
        doc = '"%s"' % comment_text(entry.english)
        if entry.service_error:
            doc = 'Service error key "%s": %s' % (comment_text(entry.service_error), doc)
        if entry.description:
            doc = "%s: %s" % (comment_text(entry.description), doc)
        lines.append("    /// %s" % doc)
        lines.append("    [[nodiscard]] virtual QString %s(%s) const = 0;" % (entry.key, signature(entry)))
    lines += ["};", "", "} // namespace tavrin", ""]
    return "\n".join(lines)


def header_language(entries, language):
    cls = LANGUAGE_CLASSES[language]
    lines = [
        "// Generated by src/l10n/generate_catalogue.py from the catalogue files; do not edit.",
        "#pragma once",
        "",
        '#include "l10n/app_localizations.h"',
        "",
        "namespace tavrin {",
        "",
        "class %s final : public AppLocalizations {" % cls,
        "public:",
        "    %s();" % cls,
        "    ~%s() override;" % cls,
        "",
    ]
    for entry in entries:
        lines.append("    QString %s(%s) const override;" % (entry.key, signature(entry)))
    lines += ["};", "", "} // namespace tavrin", ""]
    return "\n".join(lines)


def source_language(entries, language):
    cls = LANGUAGE_CLASSES[language]
    lines = [
        "// Generated by src/l10n/generate_catalogue.py from the catalogue files; do not edit.",
        '#include "l10n/app_localizations_%s.h"' % language,
        "",
        "using namespace Qt::StringLiterals;",
        "",
        "namespace tavrin {",
        "",
        "%s::%s() : AppLocalizations(%s) {}" % (cls, cls, cpp_string(language)),
        "",
        "%s::~%s() = default;" % (cls, cls),
    ]
    for entry in entries:
        lines.append("")
        lines.append("QString %s::%s(%s) const" % (cls, entry.key, signature(entry)))
        lines.append("{")
        lines += body(entry, language)
        lines.append("}")
    lines += ["", "} // namespace tavrin", ""]
    return "\n".join(lines)


def header_service_errors():
    return "\n".join([
        "// Generated by src/l10n/generate_catalogue.py from the catalogue files; do not edit.",
        "#pragma once",
        "",
        '#include "l10n/app_localizations_texts.h"',
        "",
        "#include <QStringView>",
        "",
        "#include <span>",
        "",
        "namespace tavrin {",
        "",
        "/// A service error key and the accessor of the text that answers it.",
        "struct ServiceErrorText {",
        "    QStringView key;",
        "    QString (AppLocalizationsTexts::*text)() const;",
        "};",
        "",
        "/// Every catalogue entry with a \"serviceError\", sorted by key (UTF-16 code",
        "/// units, as QStringView compares), so that a lookup is a binary search.",
        "[[nodiscard]] std::span<const ServiceErrorText> serviceErrorTexts();",
        "",
        "} // namespace tavrin",
        "",
    ])


def source_service_errors(entries):
    rows = sorted((e for e in entries if e.service_error is not None),
                  key=lambda e: e.service_error.encode("utf-16-be"))
    lines = [
        "// Generated by src/l10n/generate_catalogue.py from the catalogue files; do not edit.",
        '#include "l10n/service_error_texts.h"',
        "",
        "namespace tavrin {",
        "",
    ]
    if not rows:
        lines += ["std::span<const ServiceErrorText> serviceErrorTexts()", "{",
                  "    return {};", "}"]
    else:
        lines += ["namespace {", "", "constexpr ServiceErrorText kServiceErrorTexts[] = {"]
        for entry in rows:
            literal = cpp_string(entry.service_error)[:-2]  # a plain u"" literal
            lines.append("    {%s, &AppLocalizationsTexts::%s}," % (literal, entry.key))
        lines += ["};", "", "} // namespace", "",
                  "std::span<const ServiceErrorText> serviceErrorTexts()", "{",
                  "    return kServiceErrorTexts;", "}"]
    lines += ["", "} // namespace tavrin", ""]
    return "\n".join(lines)


SAMPLE_INT = 7
SAMPLE_NUM = "2.5"


def sample_calls(entry):
    """[(label, argument list)]: one call for a plain key, one per plural
    branch (and a count no exact form names) for a plural key."""
    def args(count):
        out = []
        for name, kind in entry.placeholders:
            if name == entry.plural:
                out.append(str(count))
            elif kind == "String":
                out.append(cpp_string("<%s>" % name))
            elif kind == "int":
                out.append(str(SAMPLE_INT))
            else:
                out.append(SAMPLE_NUM)
        return ", ".join(out)

    if entry.plural is None:
        return [(entry.key, args(0))]
    counts = {0, 1, 2, 5}
    for language in LANGUAGES:
        for form, _ in entry.texts.get(language, []):
            if form.startswith("="):
                counts.add(int(form[1:]))
    return [("%s(%s=%d)" % (entry.key, entry.plural, n), args(n)) for n in sorted(counts)]


def source_samples(entries):
    # A table of captureless lambdas at namespace scope (constant-initialised
    # function pointers) rather than one function that appends them all: a
    # single function of a few thousand calls and temporaries takes the
    # sanitizer build's compiler minutes, a table of small functions seconds.
    lines = [
        "// Generated by src/l10n/generate_catalogue.py from the catalogue files; do not edit.",
        '#include "l10n/catalogue_samples.h"',
        "",
        "#include <iterator>",
        "",
        "using namespace Qt::StringLiterals;",
        "",
        "namespace tavrin {",
        "",
        "namespace {",
        "",
        "struct CatalogueSampleEntry {",
        "    const char16_t *label;",
        "    QString (*render)(const AppLocalizations &);",
        "};",
        "",
        "constexpr CatalogueSampleEntry kCatalogueSampleEntries[] = {",
    ]
    for entry in entries:
        for label, arguments in sample_calls(entry):
            literal = cpp_string(label)
            assert literal.endswith('"_s')
            lines.append("    {%s, [](const AppLocalizations &l) { return l.%s(%s); }},"
                         % (literal[:-2], entry.key, arguments))
    lines += [
        "};",
        "",
        "} // namespace",
        "",
        "QList<CatalogueSample> catalogueSamples()",
        "{",
        "    QList<CatalogueSample> samples;",
        "    samples.reserve(qsizetype(std::size(kCatalogueSampleEntries)));",
        "    for (const CatalogueSampleEntry &entry : kCatalogueSampleEntries)",
        "        samples.append({QString::fromUtf16(entry.label), entry.render});",
        "    return samples;",
        "}",
        "",
        "} // namespace tavrin",
        "",
    ]
    return "\n".join(lines)


def write_if_changed(path, text):
    # Unchanged outputs keep their time stamps, so that editing one text
    # recompiles the two language sources and not every includer of the header.
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    parser = argparse.ArgumentParser(description="Compiles the text catalogue into C++.")
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--root", default=None, help="shown paths are relative to this folder")
    parser.add_argument("--samples", action="store_true", help="also write catalogue_samples.cpp")
    parser.add_argument("files", nargs="+")
    options = parser.parse_args(argv)

    entries, errors = read_catalogue(options.files, options.root)
    if errors:
        for error in errors:
            print("error: %s" % error, file=sys.stderr)
        print("error: the text catalogue has %d problem(s); nothing was generated" % len(errors),
              file=sys.stderr)
        return 1

    os.makedirs(options.out_dir, exist_ok=True)
    outputs = {
        "app_localizations_texts.h": header_texts(entries),
        "app_localizations_en.h": header_language(entries, "en"),
        "app_localizations_en.cpp": source_language(entries, "en"),
        "app_localizations_my.h": header_language(entries, "my"),
        "app_localizations_my.cpp": source_language(entries, "my"),
        "service_error_texts.h": header_service_errors(),
        "service_error_texts.cpp": source_service_errors(entries),
    }
    if options.samples:
        outputs["catalogue_samples.cpp"] = source_samples(entries)
    for name, text in outputs.items():
        write_if_changed(os.path.join(options.out_dir, name), text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
