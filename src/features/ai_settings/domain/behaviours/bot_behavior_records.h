#pragma once

#include "features/ai_settings/domain/ai_avatar.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// Where the assistant's picture comes from; the wire text is the name.
enum class BotProfileType : quint8 { avatar, attachment };

/// The value whose name equals the text exactly; none otherwise.
[[nodiscard]] std::optional<BotProfileType> botProfileTypeFromApi(const QString &text);
[[nodiscard]] QString botProfileTypeValue(BotProfileType type);

/// A predefined avatar: "id" required, the other texts empty when absent, an
/// unparseable "created_at" none; a value of another type gives none.
[[nodiscard]] std::optional<AiAvatar> readAiAvatar(const QJsonObject &json);

/// The user's assistant persona.
struct BotBehavior {
    QString id;
    std::optional<QString> name;
    std::optional<BotProfileType> profileType;
    std::optional<QString> profileId;
    std::optional<AiAvatar> profile;
    std::optional<QString> gender;
    QStringList tone;
    std::optional<QString> workingStyle;

    [[nodiscard]] static std::optional<BotBehavior> fromJson(const QJsonObject &json);
    bool operator==(const BotBehavior &) const = default;
};

/// The AI behaviour active for the user, with this period's quota.
struct ActiveAiBehavior {
    QString id;
    QString name;
    std::optional<QString> workingStyle;
    QStringList tone;
    /// None: no quota, the bar is drawn full.
    std::optional<qint64> quota;
    qint64 used = 0;
    std::optional<qint64> remaining;
    /// "YYYY-MM".
    QString periodKey;
    std::optional<QDateTime> restartAt;

    [[nodiscard]] static std::optional<ActiveAiBehavior> fromJson(const QJsonObject &json);
    /// The last day of the period's month at local midnight; none unless the
    /// key is two integers joined by "-" with a month of 1 to 12.
    [[nodiscard]] static std::optional<QDateTime> parsePeriodResetDate(const QString &periodKey);
    bool operator==(const ActiveAiBehavior &) const = default;
};

/// One provider line of the active behaviour with its use this period.
struct BotBehaviorProvider {
    QString provider;
    QString model;
    std::optional<qint64> quota;
    qint64 used = 0;
    std::optional<qint64> remaining;

    [[nodiscard]] static std::optional<BotBehaviorProvider> fromJson(const QJsonObject &json);
    bool operator==(const BotBehaviorProvider &) const = default;
};

/// The answer of the persona read.
struct BotBehaviorResponse {
    BotBehavior botBehavior;
    std::optional<ActiveAiBehavior> gem;
    QList<BotBehaviorProvider> providers;

    /// The persona from "bot_behavior", or the whole object when that key is
    /// absent; non-object provider lines are skipped. None when any record
    /// present cannot be read.
    [[nodiscard]] static std::optional<BotBehaviorResponse> fromJson(const QJsonObject &json);
    /// The first quota line of `providerKey`, none when it has none.
    [[nodiscard]] std::optional<BotBehaviorProvider> quotaLineFor(const QString &providerKey) const;
    bool operator==(const BotBehaviorResponse &) const = default;
};

/// One choosable value of a persona category.
struct BotBehaviorOption {
    QString value;
    QString label;

    [[nodiscard]] static std::optional<BotBehaviorOption> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const BotBehaviorOption &) const = default;
};

struct BotBehaviorCategory {
    QString key;
    QString title;
    QList<BotBehaviorOption> options;

    /// The title is the key split at "_" with each piece's first letter
    /// upper-cased, joined by spaces: "working_style" gives "Working Style".
    [[nodiscard]] static BotBehaviorCategory fromEntry(const QString &key,
                                                       QList<BotBehaviorOption> options);
    bool operator==(const BotBehaviorCategory &) const = default;
};

struct BotBehaviorOptionsResponse {
    QList<BotBehaviorCategory> categories;

    /// Every member holding a list becomes a category, in member order; other
    /// members are skipped. A non-object option fails the whole answer.
    /// `order` names the members as the answer wrote them (ai_behavior_json::memberOrder).
    [[nodiscard]] static std::optional<BotBehaviorOptionsResponse>
    fromJson(const QJsonObject &json, const QStringList &order = {});
    /// The options of the first category with the key; empty when none has it.
    [[nodiscard]] QList<BotBehaviorOption> optionsFor(const QString &key) const;
    bool operator==(const BotBehaviorOptionsResponse &) const = default;
};

/// What a persona save sends; an absent value sends no field.
struct BotBehaviorSave {
    std::optional<QString> gender;
    std::optional<QString> name;
    std::optional<QString> profileId;
    std::optional<BotProfileType> profileType;
    std::optional<QStringList> tone;
    std::optional<QString> workingStyle;
};

/// The emoji shown before an option: an exact lookup of the value, "✨"
/// for any other.
[[nodiscard]] QString botBehaviorEmojiFor(const QString &value);

} // namespace tavrin
