/*
 * Finds mention tokens such as "@[Ann](42)" or "#[news](7)" in a text and turns them into segments
 * or into readable text. Complete tokens are replaced first, in one pass from left to right. Only
 * then is the end of the text checked for a token that was cut off, since a text may stop in the
 * middle of one. Names are stored escaped, so each path unescapes them before handing them on.
 */
#include "utils/mention/mention_tokens.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// In the patterns, a name is `(?:\\[\\\])]|[^\]])`: "\\", "\]" and "\)" are
// escapes, and any other character but "]" stands for itself, so a backslash
// before anything else (in tokens written before names were escaped) stays.

// A complete token: sigil, a non-empty name, a non-empty id without ")".
const QRegularExpression &mentionTokenPattern()
{
    // Group 1 is the sigil, 2 the name still escaped, 3 the id. An escape is tried before a plain
    // backslash, but the match can fall back: the whole text "@[a\](1)" still gives the name "a\".
    static const QRegularExpression pattern(uR"(([@#])\[((?:\\[\\\])]|[^\]])+)\]\(([^)]+)\))"_s);
    return pattern;
}

// A token whose id runs into the end of the text. `\z`, not `$`: PCRE2's `$` would
// also match before a final line feed, and the id may itself end with one.
const QRegularExpression &truncatedMentionTailPattern()
{
    // Here the id may be empty, so "@[Ann](" already counts as a mention.
    static const QRegularExpression pattern(uR"(([@#])\[((?:\\[\\\])]|[^\]])+)\]\(([^)]*)\z)"_s);
    return pattern;
}

// A token cut inside its name at the end of the text (`\z` as above).
const QRegularExpression &cutMentionNamePattern()
{
    static const QRegularExpression pattern(uR"(([@#])\[((?:\\[\\\])]|[^\]])*)\z)"_s);
    return pattern;
}

MentionKind kindOfSigil(QStringView sigil)
{
    // The patterns let only "@" and "#" through, so anything but "#" is a user.
    return sigil == u"#" ? MentionKind::Keyword : MentionKind::User;
}

template <class Replace>
QString replaceTokens(QStringView text, Replace replace)
{
    QString out;
    out.reserve(text.size());
    qsizetype position = 0;
    auto it = mentionTokenPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += text.mid(position, match.capturedStart() - position);
        // The unescaped name is a temporary that lives only for this statement, so replace must
        // return a string of its own and not a view of the name.
        out += replace(match.capturedView(1), unescapeMentionName(match.capturedView(2)));
        position = match.capturedEnd();
    }
    out += text.mid(position);
    return out;
}

} // namespace

// unescapeMentionName() undoes this exactly: "a]b" becomes "a\]b" and comes back as "a]b".
QString escapeMentionName(QStringView name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'\\' || c == u']' || c == u')')
            out += u'\\';
        out += c;
    }
    return out;
}

QString unescapeMentionName(QStringView name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Past the end this is a null character, so a lone backslash at the end of a name is kept.
        const QChar next = i + 1 < name.size() ? name[i + 1] : QChar();
        // Skipping to the escaped character copies it at once, so it cannot begin another escape:
        // "\\]" becomes "\]".
        if (name[i] == u'\\' && (next == u'\\' || next == u']' || next == u')'))
            ++i;
        out += name[i];
    }
    return out;
}

const QRegularExpression &mentionTokenRegex()
{
    return mentionTokenPattern();
}

MentionSegment MentionSegment::plain(QString text)
{
    return MentionSegment{std::move(text), std::nullopt, std::nullopt, std::nullopt};
}

MentionSegment MentionSegment::mention(MentionKind kind, QString name, QString id)
{
    return MentionSegment{name, std::move(id), name, kind};
}

QString rewriteCutMentionName(QStringView text, bool keepUserSigil)
{
    const auto match = cutMentionNamePattern().match(text);
    if (!match.hasMatch())
        return text.toString();
    const QStringView sigil = match.capturedView(1);
    // A cut "see @[An" becomes "see @An" with keepUserSigil and "see An" without it, while "#"
    // stays in both cases.
    const bool keepSigil = sigil == u"#" || keepUserSigil;
    QString out = text.left(match.capturedStart()).toString();
    if (keepSigil)
        out += sigil;
    out += unescapeMentionName(match.capturedView(2));
    return out;
}

QList<MentionSegment> parseMentions(QStringView text)
{
    QList<MentionSegment> segments;
    if (text.isEmpty())
        return segments;

    qsizetype position = 0;
    auto it = mentionTokenPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        // Tokens that touch each other, or one at the very start, get no empty plain segment
        // between or before them.
        if (match.capturedStart() > position)
            segments.append(MentionSegment::plain(
                text.mid(position, match.capturedStart() - position).toString()));
        segments.append(MentionSegment::mention(kindOfSigil(match.capturedView(1)),
                                                unescapeMentionName(match.capturedView(2)),
                                                match.captured(3)));
        position = match.capturedEnd();
    }

    if (position < text.size()) {
        // Only the text after the last complete token can hold a cut one. "Hi @[Ann](1) #[x](4"
        // gives "Hi ", Ann with id "1", " ", and x with the partial id "4".
        const QStringView tail = text.mid(position);
        const auto cut = truncatedMentionTailPattern().match(tail);
        if (cut.hasMatch()) {
            if (cut.capturedStart() > 0)
                segments.append(MentionSegment::plain(tail.left(cut.capturedStart()).toString()));
            segments.append(MentionSegment::mention(kindOfSigil(cut.capturedView(1)),
                                                    unescapeMentionName(cut.capturedView(2)),
                                                    cut.captured(3)));
        } else {
            // No id has begun here, so the half-written name stays plain text: "ask @[Bo" becomes
            // "ask Bo".
            segments.append(MentionSegment::plain(rewriteCutMentionName(tail, false)));
        }
    }
    return segments;
}

QString stripMentionTokens(QStringView text)
{
    if (text.isEmpty())
        return text.toString();
    const QString replaced = replaceTokens(text, [](QStringView sigil, QStringView name) {
        return sigil.toString() + name.toString();
    });
    // Passing true matches the replacement above, which keeps both sigils: "@[Ann](1) @[Bo"
    // becomes "@Ann @Bo".
    return rewriteCutMentionName(replaced, true);
}

QString displayMentionText(QStringView text)
{
    if (text.isEmpty())
        return text.toString();
    // Users lose their sigil and keywords keep it: "@[Ann](1) #[x](2)" becomes "Ann #x". The call
    // below treats a cut name the same way.
    const QString replaced = replaceTokens(text, [](QStringView sigil, QStringView name) {
        return sigil == u"#" ? u"#"_s + name.toString() : name.toString();
    });
    return rewriteCutMentionName(replaced, false);
}

} // namespace tavrin
