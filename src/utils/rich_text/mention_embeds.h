#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace tavrin {

/// What a mention embed's payload says; empty id and name when it cannot be read.
struct MentionPayload {
    QString id;
    QString name;
    std::optional<QString> profile;

    bool operator==(const MentionPayload &) const = default;
};

/// A custom embed of the editors' documents: a type and a data text. Inside an
/// operation it is {"insert": {"custom": "<JSON of {type: data}>"}}, so the
/// payload is JSON-encoded twice.
struct CustomEmbed {
    QString type;
    QString data;

    /// The operation's insert value.
    QJsonObject toInsert() const;
    /// The custom embed an insert value holds; none for other embeds (images)
    /// and for wrappers that do not decode to a one-type map with a text value.
    static std::optional<CustomEmbed> fromInsert(const QJsonObject &insert);

    bool operator==(const CustomEmbed &) const = default;
};

/// Person mentions: type "mention", payload {"id", "name", "profile"} in that
/// order, "profile" always written (null when absent).
struct MentionEmbed final {
    static constexpr QStringView kType = u"mention";

    static CustomEmbed fromMention(const QString &id, const QString &name,
                                   const std::optional<QString> &profile);
    /// Never fails: anything but a map whose three values are texts or null
    /// reads as an empty id and name without a profile.
    static MentionPayload parsePayload(QStringView payload);
};

/// AI keyword mentions: type "keywordMention", payload {"id", "name"}.
struct KeywordMentionEmbed final {
    static constexpr QStringView kType = u"keywordMention";

    static CustomEmbed fromKeyword(const QString &id, const QString &name);
};

/// Returns the profile reference of a member id, or none.
using MentionProfileResolver = std::function<std::optional<QString>(const QString &id)>;

/// Every token inside a text insert becomes a custom embed operation; the text
/// around it keeps the operation's attributes. The input is not changed.
QJsonArray mentionTokensToEmbeds(const QJsonArray &ops,
                                 const MentionProfileResolver &resolveProfile = {});

/// Every person or keyword custom embed becomes a text operation with its token
/// (profile and attributes dropped); everything else is copied unchanged.
QJsonArray mentionEmbedsToTokens(const QJsonArray &ops);

/// The token of a mention, its name escaped (escapeMentionName) so that a "]"
/// cannot end it early.
QString mentionToken(QChar sigil, const QString &name, const QString &id);

} // namespace tavrin
