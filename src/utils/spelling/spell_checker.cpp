/*
 * Finds misspelled words and proposes replacements by looking lower-cased text up in a set of
 * lower-case words. Checking first collects the spans to leave alone, then tests each word outside
 * them against the set. Suggesting compares the word with the entire set by a bounded edit
 * distance and sorts what is close enough, so it costs far more than a look-up.
 */
#include "utils/spelling/spell_checker.h"

#include "utils/text/text_spaces.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kMaxSuggestionDistance = 2;
constexpr qsizetype kMaxSuggestions = 3;

// An apostrophe between letters belongs to the word, so "don't" is one match that check() can skip
// whole, rather than "don" and "t".
const QRegularExpression &spellWordPattern()
{
    static const QRegularExpression pattern(u"[A-Za-z]+(?:'[A-Za-z]+)*"_s);
    return pattern;
}

// Spans never checked: http(s) addresses, "www." addresses, e-mail addresses and
// @/# tokens, each up to the next white space. \S is ECMAScript's Unicode-aware
// class only with the Unicode properties option.
const QRegularExpression &spellProtectedPattern()
{
    static const QRegularExpression pattern(
        uR"((https?://\S+)|(www\.\S+)|(\S+@\S+\.\S+)|([@#]\S+))"_s,
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

struct ProtectedSpan {
    qsizetype start;
    qsizetype end;
};

} // namespace

// The entries must be lower case already: look-ups lower-case the word they are given, not the
// set.
SpellChecker::SpellChecker(QSet<QString> dictionary)
    : m_dictionary(std::move(dictionary))
{
}

std::optional<SpellChecker> SpellChecker::load(const QString &resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own, so only the file's error state shows that a read
    // broke off.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return SpellChecker(parseWordList(QString::fromUtf8(bytes)));
}

QSet<QString> SpellChecker::parseWordList(QStringView text)
{
    QSet<QString> words;
    for (const QStringView line : text.split(u'\n')) {
        QString word = trimText(line).toLower();
        // The set also merges lines that differ only in case, such as "May" and "may".
        if (!word.isEmpty())
            words.insert(std::move(word));
    }
    return words;
}

bool SpellChecker::contains(QStringView word) const
{
    return m_dictionary.contains(word.toString().toLower());
}

QList<Misspelling> SpellChecker::check(QStringView text) const
{
    QList<Misspelling> misspellings;
    if (text.isEmpty())
        return misspellings;

    std::vector<ProtectedSpan> spans;
    auto protectedIt = spellProtectedPattern().globalMatch(text);
    while (protectedIt.hasNext()) {
        const auto match = protectedIt.next();
        spans.push_back({match.capturedStart(), match.capturedEnd()});
    }

    auto wordIt = spellWordPattern().globalMatch(text);
    while (wordIt.hasNext()) {
        const auto match = wordIt.next();
        const QStringView word = match.capturedView();
        const qsizetype start = match.capturedStart();
        const qsizetype end = match.capturedEnd();
        if (word.size() < 2 || word.contains(u'\''))
            continue;
        const QString written = word.toString();
        // A word equal to its own upper-case form is taken as an abbreviation: "NASA" is skipped,
        // "Nasa" is looked up.
        if (written == written.toUpper())
            continue;
        const bool isProtected =
            std::any_of(spans.begin(), spans.end(), [&](const ProtectedSpan &span) {
                return start < span.end && end > span.start;
            });
        if (isProtected || m_dictionary.contains(written.toLower()))
            continue;
        misspellings.append(Misspelling{start, end, written});
    }
    return misspellings;
}

QList<QString> SpellChecker::suggestions(QStringView word) const
{
    const QString lower = word.toString().toLower();
    if (lower.isEmpty() || m_dictionary.contains(lower))
        return {};

    struct Candidate {
        int distance;
        qsizetype lengthDifference;
        QString word;
    };
    std::vector<Candidate> candidates;
    for (const QString &entry : m_dictionary) {
        // One insertion or deletion changes the length by one, so the length difference is a lower
        // bound for the distance and rules out many entries cheaply.
        const qsizetype lengthDifference = std::abs(entry.size() - lower.size());
        if (lengthDifference > kMaxSuggestionDistance)
            continue;
        const int distance = boundedOsaDistance(lower, entry);
        if (distance <= kMaxSuggestionDistance)
            candidates.push_back({distance, lengthDifference, entry});
    }
    // A total order (the word last, by UTF-16 code units), so the set's order never shows.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        // For "teh", both "the" and "tech" are one edit away; "the" comes first because its length
        // is the same.
        if (a.distance != b.distance)
            return a.distance < b.distance;
        if (a.lengthDifference != b.lengthDifference)
            return a.lengthDifference < b.lengthDifference;
        return QStringView(a.word).compare(QStringView(b.word), Qt::CaseSensitive) < 0;
    });
    QList<QString> best;
    for (const Candidate &candidate : candidates) {
        if (best.size() == kMaxSuggestions)
            break;
        best.append(candidate.word);
    }
    return best;
}

// Fills the distance table row by row and keeps only three rows. The cell at row i, column j is
// the cost of turning the first i units of `a` into the first j units of `b`.
int SpellChecker::boundedOsaDistance(QStringView a, QStringView b)
{
    constexpr int kBeyondBound = kMaxSuggestionDistance + 1;
    if (std::abs(a.size() - b.size()) > kMaxSuggestionDistance)
        return kBeyondBound;
    const auto columns = static_cast<size_t>(b.size()) + 1;
    std::vector<int> beforePrevious(columns, 0);
    std::vector<int> previous(columns);
    std::vector<int> current(columns);
    // Row 0: making j units out of nothing takes j insertions.
    for (size_t j = 0; j < columns; ++j)
        previous[j] = static_cast<int>(j);

    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        int rowMinimum = current[0];
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const auto col = static_cast<size_t>(j);
            const int substitution = a[i - 1] == b[j - 1] ? 0 : 1;
            int cell = std::min(
                {current[col - 1] + 1, previous[col] + 1, previous[col - 1] + substitution});
            // Two neighbouring units swapped cost one edit, counted from the cell two rows up and
            // two columns back. For "teh" and "the", the last cell is the 0 for "t" against "t"
            // plus 1, where plain edits would need 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                cell = std::min(cell, beforePrevious[col - 2] + 1);
            current[col] = cell;
            rowMinimum = std::min(rowMinimum, cell);
        }
        // Later rows cannot come back under the bound. Even a swap, which reaches back two rows,
        // would need a 1 there, and a deletion would then have put a 2 in this row.
        if (rowMinimum > kMaxSuggestionDistance)
            return kBeyondBound;
        // Rotates the rows: the finished one becomes `previous`, and the oldest becomes `current`
        // to be overwritten. This is also why the result is read from `previous` after the loop.
        std::swap(beforePrevious, previous);
        std::swap(previous, current);
    }
    return previous[columns - 1];
}

} // namespace tavrin
