#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tavrin {

/// An AI behaviour as the service describes it (a member's "gem").
struct AiBehavior {
    QString id;
    QString name;
    QString description;
    QString instruction;
    /// The service's creation time as sent; not parsed.
    QString createdAt;
    QStringList tones;
    QString workingStyle;
    /// The settings per AI provider, kept as the service's object.
    QJsonObject providerDetails;

    /// Missing or non-text texts become empty; non-text tones are skipped.
    [[nodiscard]] static AiBehavior fromJson(const QJsonObject &json);
    bool operator==(const AiBehavior &) const = default;
};

} // namespace tavrin
