/*
 * Turns raw answer text into text that can be shown, opened or saved, working on strings alone and
 * keeping no state between calls. Most of the work is in resolving footnotes, which reads the
 * lines twice: the first pass gathers the notes, the second drops their lines and numbers the
 * citations. Both passes use the same fence test, so they agree on which lines are code, and a
 * numbering record carries the labels and numbers from one step to the next. The other functions
 * are independent of each other and can be called in any order.
 */
#include "features/ai_assistant/presentation/answer_text_rules.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

QString closeDanglingFence(QString text)
{
    qsizetype fences = 0;
    // Stepping by three keeps matches from overlapping: a run of four backticks counts once, a run
    // of six twice.
    for (qsizetype at = text.indexOf(u"```"); at >= 0; at = text.indexOf(u"```", at + 3))
        ++fences;
    if (fences % 2 == 0)
        return text;
    // A closing fence must begin its own line, so "```cpp\nint x;" becomes "```cpp\nint x;\n```".
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    text += u"```"_s;
    return text;
}

std::optional<QUrl> openableLinkTarget(QStringView target)
{
    const QString trimmed = target.trimmed().toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Strict mode rejects a malformed address, where Qt's default tolerant mode would try to
    // repair it.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return url.host().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    // A mailto address has no host; what follows the colon is the path, so a bare "mailto:" gives
    // none.
    if (scheme == u"mailto")
        return url.path().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    return std::nullopt;
}

QString snippetFileExtension(QStringView fenceWord)
{
    const QString word = fenceWord.trimmed().toString().toLower();
    if (word.isEmpty() || word.size() > 10)
        return u"txt"_s;
    // The ranges are spelled out because QChar's own letter test also accepts letters outside
    // ASCII. Lowering the word first lets "Python" pass as "python", while "c#" falls back to
    // "txt".
    for (const QChar c : word) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (!allowed)
            return u"txt"_s;
    }
    return word;
}

bool looksLikeHtml(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    return trimmed.startsWith(u'<') && trimmed.endsWith(u'>');
}

QString injectBreakOpportunities(QStringView text)
{
    static constexpr QStringView kBreakAfter = u"/?&=.-_";
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        // "a/b" gets one break after the slash and "a/" gets none. The result is for display only,
        // since the inserted characters would change an address that is opened or copied.
        if (i + 1 < text.size() && kBreakAfter.contains(text[i]))
            out += QChar(0x200B);
    }
    return out;
}

QString withoutTrailingEllipsis(QString text)
{
    if (!text.endsWith(u"..."))
        return text;
    // Exactly three dots go, then the blanks before them: "Working ..." gives "Working", and "..."
    // alone gives an empty string.
    text.chop(3);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

namespace {

QString superscript(int number)
{
    static const char16_t digits[] =
        u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
    QString written;
    // Each decimal digit indexes the table, so 12 becomes the superscripts of 1 and 2. The number
    // must not be negative: a minus sign has the digit value -1, which is outside the table.
    for (const QChar digit : QString::number(number))
        written += QChar(digits[digit.digitValue()]);
    return written;
}

bool opensOrClosesFence(QStringView line)
{
    const QStringView start = line.trimmed();
    return start.startsWith(u"```") || start.startsWith(u"~~~");
}

// Numbers footnotes in the order the answer first cites them, as readers expect.
struct FootnoteNumbering {
    QHash<QString, QString> notes; // label -> note text
    QHash<QString, int> numbers;   // label -> shown number
    QStringList order;             // labels by number
};

// `line` with each defined "[^label]" outside code spans as its number.
QString withReferences(const QString &line, FootnoteNumbering &numbering)
{
    static const QRegularExpression reference(u"\\[\\^([^\\]\\s]+)\\]"_s);
    QString out;
    qsizetype at = 0;
    bool inCode = false;
    while (at < line.size()) {
        // The line is cut at each backtick, and every backtick flips between plain text and code.
        // After an unpaired one the rest of the line is copied as it stands.
        const qsizetype tick = line.indexOf(u'`', at);
        const qsizetype end = tick < 0 ? line.size() : tick;
        QStringView part = QStringView(line).mid(at, end - at);
        if (inCode) {
            out += part;
        } else {
            qsizetype from = 0;
            QRegularExpressionMatchIterator found = reference.globalMatch(part);
            while (found.hasNext()) {
                const QRegularExpressionMatch match = found.next();
                const QString label = match.captured(1);
                // An undefined label leaves `from` where it was, so its source text is copied with
                // the next piece.
                if (!numbering.notes.contains(label))
                    continue;
                auto number = numbering.numbers.constFind(label);
                if (number == numbering.numbers.cend()) {
                    // Appending before taking the size makes numbers start at 1, and a label's
                    // number is its place in `order` plus one. A repeated citation finds its
                    // number and appends nothing.
                    numbering.order.append(label);
                    number = numbering.numbers.insert(label, int(numbering.order.size()));
                }
                out += part.mid(from, match.capturedStart() - from);
                out += superscript(*number);
                from = match.capturedEnd();
            }
            out += part.mid(from);
        }
        if (tick < 0)
            break;
        out += u'`';
        inCode = !inCode;
        at = tick + 1;
    }
    return out;
}

} // namespace

QString resolveFootnotes(const QString &text)
{
    // Up to three leading spaces are allowed, because in Markdown a fourth would make the line
    // indented code.
    static const QRegularExpression definition(u"^ {0,3}\\[\\^([^\\]\\s]+)\\]:[ \\t]?(.*)$"_s);
    const QStringList lines = text.split(u'\n');
    QList<bool> isDefinition(lines.size(), false);
    FootnoteNumbering numbering;
    QStringList defined; // labels in the order they are defined
    bool inFence = false;
    // All notes must be known before any citation is replaced, since a citation usually stands
    // above its definition.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (opensOrClosesFence(lines[i])) {
            inFence = !inFence;
            continue;
        }
        if (inFence)
            continue;
        const QRegularExpressionMatch match = definition.match(lines[i]);
        if (!match.hasMatch())
            continue;
        isDefinition[i] = true;
        const QString label = match.captured(1);
        const QString note = match.captured(2).trimmed();
        // A label defined twice keeps one entry with the notes joined: "x" and then "y" give "x
        // y".
        auto known = numbering.notes.find(label);
        if (known == numbering.notes.end()) {
            defined.append(label);
            numbering.notes.insert(label, note);
        } else {
            *known += u' ' + note;
        }
    }
    if (defined.isEmpty())
        return text;
    QStringList kept;
    // The second pass starts outside a fence again, even if the first ended inside an unclosed
    // one.
    inFence = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isDefinition[i])
            continue;
        if (opensOrClosesFence(lines[i])) {
            inFence = !inFence;
            kept.append(lines[i]);
            continue;
        }
        kept.append(inFence ? lines[i] : withReferences(lines[i], numbering));
    }
    // A note nobody cites still shows, after the cited ones.
    for (const QString &label : std::as_const(defined)) {
        if (!numbering.numbers.contains(label)) {
            numbering.order.append(label);
            numbering.numbers.insert(label, int(numbering.order.size()));
        }
    }
    // Trailing line ends are cut so that exactly one blank line precedes the rule. Without that
    // blank line, Markdown would read "---" as the underline of a heading.
    QString resolved = kept.join(u'\n');
    while (resolved.endsWith(u'\n'))
        resolved.chop(1);
    resolved += u"\n\n---\n\n"_s;
    // Notes may cite each other; those numbers are already fixed above.
    for (qsizetype i = 0; i < numbering.order.size(); ++i) {
        const QString note = numbering.notes.value(numbering.order[i]);
        resolved += QString::number(i + 1) + u". "_s + withReferences(note, numbering) + u'\n';
    }
    return resolved;
}

} // namespace tavrin::ai_assistant
