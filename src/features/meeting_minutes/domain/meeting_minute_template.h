#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavrin {

/// One summary template of the company's library: a named Markdown body that
/// shapes a meeting's AI summary.
struct MeetingMinuteTemplate {
    QString id;
    QString name;
    QString content;
    /// A body for narrow layouts; none when the service sent none or blanks.
    std::optional<QString> mobileContent;

    /// The desktop body, or on narrow layouts the mobile one when it has text.
    [[nodiscard]] QString bodyFor(bool desktop) const;

    bool operator==(const MeetingMinuteTemplate &) const = default;
};

/// A template of the service's list; nullopt when a text member has another
/// JSON type. Bodies have "%23" and "%26" decoded.
[[nodiscard]] std::optional<MeetingMinuteTemplate>
readMeetingMinuteTemplate(const QJsonObject &object);

/// Kept in the library: "status" missing, null or exactly "active"; nullopt
/// when "status" is not text.
[[nodiscard]] std::optional<bool> isActiveMeetingMinuteTemplate(const QJsonObject &object);

} // namespace tavrin
