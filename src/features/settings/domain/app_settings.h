#pragma once

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// The account's own choices; a setting the service did not report (or
/// reported as its default) is absent and leaves the device's value alone.
struct AppSettings {
    std::optional<QString> theme;
    std::optional<QString> conversationSorting;
    std::optional<QString> language;
    std::optional<QString> fontSize;
    std::optional<QStringList> autoDownload;

    bool operator==(const AppSettings &) const = default;
};

/// The rows of the settings answer: text settings and list settings by key.
struct AppSettingsModel {
    QHash<QString, QString> scalars;
    QHash<QString, QStringList> lists;

    /// The answer's body: {"data": rows}, the rows themselves, or either as
    /// JSON text. Anything else gives the empty model, never an error.
    [[nodiscard]] static AppSettingsModel fromResponse(const QJsonValue &body);
    [[nodiscard]] AppSettings toEntity() const;
};

} // namespace tavrin
