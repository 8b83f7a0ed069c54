#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

enum class MentionKind : quint8 { User, Keyword };

/// One piece of a stored text: plain text, or a mention token ("@[name](id)" for a
/// person, "#[name](id)" for an AI keyword). A segment is a mention exactly when
/// `id` is set; a token cut inside its id has a possibly empty id.
struct MentionSegment {
    QString text;
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<MentionKind> kind;

    bool isMention() const { return id.has_value(); }
    bool operator==(const MentionSegment &) const = default;

    static MentionSegment plain(QString text);
    static MentionSegment mention(MentionKind kind, QString name, QString id);
};

/// A name as a token holds it: "\\", "]" and ")" escaped with a backslash, so
/// that any name survives the stored text.
QString escapeMentionName(QStringView name);
/// The name a token's name group stands for. A backslash before any other
/// character is kept: tokens written before names were escaped read as they were.
QString unescapeMentionName(QStringView name);

/// One complete token: group 1 the sigil, group 2 the escaped name (see
/// unescapeMentionName), group 3 the id.
const QRegularExpression &mentionTokenRegex();

/// Splits a text into plain and mention segments that together cover it; a cut-off
/// token at the end becomes a mention (cut in its id) or readable plain text (cut
/// in its name). Empty text gives no segments.
QList<MentionSegment> parseMentions(QStringView text);

/// Every token reads as sigil + name ("@Ann Lee", "#budget").
QString stripMentionTokens(QStringView text);

/// Person tokens read as the bare name, keyword tokens as "#" + name.
QString displayMentionText(QStringView text);

/// Replaces a token cut off inside its name at the end of the text by its readable
/// form; "#" always stays, "@" only with `keepUserSigil`.
QString rewriteCutMentionName(QStringView text, bool keepUserSigil);

} // namespace tavrin
