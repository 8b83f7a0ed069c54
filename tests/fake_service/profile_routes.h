#pragma once

#include "fake_service/fake_service.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace tavrin::test {

/// One account setting as the service holds it.
struct FakeSetting {
    QString key;
    QJsonValue value;
    QString source = QStringLiteral("user"); ///< "default": never chosen by the account
};

/// What the profile and settings routes hold, per user id; tests read and
/// change it directly. A second client of the same user sees the same rows.
struct FakeProfileStore {
    /// The user object of GET "/users/profile" ("active_devices" included).
    QHash<QString, QJsonObject> users;
    /// The account settings in the order GET "/settings" lists them.
    QHash<QString, QList<FakeSetting>> settings;
    /// The upload ids the upload host has finished; another id answers
    /// "upload_not_completed".
    QStringList completedUploads;

    /// The default rows every account reports before it chooses anything.
    [[nodiscard]] static QList<FakeSetting> defaultSettings();
};

/// GET/POST "/users/profile" (bearer): {"data": user}; POST takes {"name",
/// "upload_id"} (an empty name is refused with 422), an unknown upload id
/// answers 422 "upload_not_completed", and every change pushes
/// "UserProfileUpdated" on "private-App.Models.User.<id>".
/// DELETE "/users/devices/{id}" (404 for a device the user does not have).
/// GET "/settings": {"data": [{"key", "value", "source"}]}; POST "/settings"
/// {"key", "value"} stores the row as the account's choice (a JSON array for
/// "auto_download", a text otherwise; 422 for anything else).
void installProfileRoutes(FakeService &service, std::shared_ptr<FakeProfileStore> store);

} // namespace tavrin::test
