#pragma once

#include "core/time/instant.h"
#include "core/types/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// A JSON scalar as the keyword records read it: a text as is, a number as its
/// decimal text, anything else (null, absent) as "".
[[nodiscard]] QString keywordScalarText(const QJsonValue &value);

/// An AI keyword a message can mention.
struct MentionableKeyword {
    QString id;
    QString name;

    bool operator==(const MentionableKeyword &) const = default;
};

/// One keyword as the service sends it in a full list or a sync page. The
/// object it was read from is kept whole: the cache stores it and the cursor
/// is taken from it, so the service's own time text survives unchanged.
struct MentionableKeywordModel {
    QString id;
    QString name;
    QString token;
    QStringList relatedWords;
    std::optional<Instant> updatedAt;
    bool isRemoved = false;
    QJsonObject raw;

    /// "updated_at" must be text or null and "is_removed" a boolean or null;
    /// any other kind fails the object. Ids and names of any scalar kind read
    /// as their text.
    [[nodiscard]] static Result<MentionableKeywordModel> fromJson(const QJsonObject &object);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] MentionableKeyword toEntity() const { return {id, name}; }

    bool operator==(const MentionableKeywordModel &) const = default;
};

/// The sync position of one conversation's keyword list.
struct MentionableKeywordsCursor {
    QString updatedSince; ///< the service's time text, verbatim
    QString sinceId;      ///< possibly empty

    bool operator==(const MentionableKeywordsCursor &) const = default;
};

/// The preference key of a conversation's cursor.
[[nodiscard]] QString mentionKeywordCursorKey(const QString &slug);
inline constexpr QLatin1StringView kMentionKeywordCursorPrefix{"mention_keyword_sync_cursor_"};

/// The answer of the keyword check, over HTTP or the socket.
struct MentionableKeywordsCheckResult {
    std::optional<QString> latestUpdatedAt;
    bool reset = false;
    std::optional<bool> needToSync;

    /// A reset; else the service's verdict when given; else whether the
    /// newest time differs from `since` (as text: the cursor is the service's).
    [[nodiscard]] bool hasChangesSince(const QString &since) const;
    /// Reads the members from "data" when that is an object; a member of the
    /// wrong kind fails the answer.
    [[nodiscard]] static Result<MentionableKeywordsCheckResult> fromJson(const QJsonObject &answer);

    bool operator==(const MentionableKeywordsCheckResult &) const = default;
};

/// One page of keyword changes.
struct MentionableKeywordsSyncPage {
    QList<MentionableKeywordModel> keywords;
    bool hasNext = false;
    std::optional<QString> nextSince;
    std::optional<QString> nextSinceId;
    bool reset = false;

    /// As the check: the members may sit inside a "data" object. A keyword or
    /// a member of the wrong kind fails the whole page.
    [[nodiscard]] static Result<MentionableKeywordsSyncPage> fromJson(const QJsonObject &answer);
};

/// The keywords of a list answer: the "data" list of an object, or a bare
/// list; anything else holds none. Elements that are not objects are skipped;
/// a keyword that does not read fails the answer.
[[nodiscard]] Result<QList<MentionableKeywordModel>> readKeywordRows(const QJsonValue &body);

} // namespace tavrin
