#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

/// A word not in the dictionary: [start, end) in UTF-16 positions of the checked
/// text, and the word as written.
struct Misspelling {
    qsizetype start = 0;
    qsizetype end = 0;
    QString word;

    bool operator==(const Misspelling &) const = default;
};

/// English spelling over a fixed word list. Immutable once built, so one instance
/// can be shared (and read from any thread).
class SpellChecker final {
public:
    /// The resource path of the bundled English word list (UTF-8, one word a line).
    static constexpr QStringView kWordListResource = u":/assets/dictionaries/en_words.txt";

    explicit SpellChecker(QSet<QString> dictionary);

    /// Reads the bundled word list; none when it is missing or unreadable. Blocking
    /// file work: callers run it off the UI thread.
    static std::optional<SpellChecker>
    load(const QString &resourcePath = kWordListResource.toString());

    /// Lines trimmed and lower-cased; blank lines dropped.
    static QSet<QString> parseWordList(QStringView text);

    /// The words to underline, in text order. Words shorter than two letters, with
    /// an apostrophe, in capitals, or inside an address, e-mail or @/# token are
    /// never marked.
    QList<Misspelling> check(QStringView text) const;

    /// Up to three lower-case dictionary words within two edits, best first; none
    /// for a known or empty word.
    QList<QString> suggestions(QStringView word) const;

    bool contains(QStringView word) const;

    /// Optimal-string-alignment distance, cut off above 2 (then some value > 2).
    static int boundedOsaDistance(QStringView a, QStringView b);

private:
    QSet<QString> m_dictionary;
};

} // namespace tavrin
