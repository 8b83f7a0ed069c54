/*
 * Serves a fake service's profile, device and settings requests from a shared store, keyed by the
 * user of the request. Handlers work on copies of a user's JSON and write them back only once the
 * request has passed its checks, so a refused request changes nothing. Settings rows are created
 * from the defaults on a user's first valid settings request, read or write.
 */
#include "fake_service/profile_routes.h"

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

QString userChannelOf(const QString &userId)
{
    return u"private-App.Models.User."_s + userId;
}

QJsonArray settingRows(const QList<FakeSetting> &settings)
{
    QJsonArray rows;
    for (const FakeSetting &setting : settings)
        rows.append(QJsonObject{
            {u"key"_s, setting.key}, {u"value"_s, setting.value}, {u"source"_s, setting.source}});
    return rows;
}

// "auto_download" takes an array of strings, and an empty array passes; every other key, known or
// not, takes a string. A number or null is therefore refused for any key.
bool validSettingValue(const QString &key, const QJsonValue &value)
{
    if (key == u"auto_download"_s) {
        if (!value.isArray())
            return false;
        for (const QJsonValue &kind : value.toArray()) {
            if (!kind.isString())
                return false;
        }
        return true;
    }
    return value.isString();
}

} // namespace

QList<FakeSetting> FakeProfileStore::defaultSettings()
{
    return {
        FakeSetting{u"theme"_s, u"light"_s, u"default"_s},
        FakeSetting{u"conversation_sorting"_s, u"sort_by_created_at"_s, u"default"_s},
        FakeSetting{u"language"_s, u"en"_s, u"default"_s},
        FakeSetting{u"font_size"_s, u"default"_s, u"default"_s},
        FakeSetting{u"auto_download"_s, QJsonArray(), u"default"_s},
    };
}

void installProfileRoutes(FakeService &service, std::shared_ptr<FakeProfileStore> store)
{
    service.route("GET", u"/users/profile"_s, [store](const FakeRequest &request) -> FakeAnswer {
        const QString id = request.userId.value_or(QString());
        if (!store->users.contains(id))
            return FakeResponse::notFound();
        return FakeResponse::json(QJsonObject{{u"data"_s, store->users.value(id)}});
    });

    service.route(
        "POST", u"/users/profile"_s, [&service, store](const FakeRequest &request) -> FakeAnswer {
            const QString id = request.userId.value_or(QString());
            if (!store->users.contains(id))
                return FakeResponse::notFound();
            const QJsonObject body = request.json();
            const QString name = body.value(u"name"_s).toString().trimmed();
            // The name is needed even when only the photo changes. A name of blanks or one that is
            // not a string ends up empty here and gets 422.
            if (name.isEmpty())
                return FakeResponse::message(422, u"The name field is required."_s);
            QJsonObject user = store->users.value(id);
            // Tests for presence, not content: an "upload_id" of null is still looked up among the
            // completed uploads, while leaving the key out keeps the current photo.
            if (body.contains(u"upload_id"_s)) {
                const QString upload = body.value(u"upload_id"_s).toString();
                if (!store->completedUploads.contains(upload))
                    return FakeResponse::uploadNotCompleted();
                user.insert(u"profile_photo"_s, u"https://content.example.test/photos/"_s + upload);
            }
            user.insert(u"name"_s, name);
            store->users.insert(id, user);
            // Sent after the store is updated, so a client that fetches the profile on this event
            // gets the new data. The event carries only the id.
            service.pusher().trigger(userChannelOf(id), u"UserProfileUpdated"_s,
                                     QJsonObject{{u"id"_s, id}});
            return FakeResponse::json(QJsonObject{{u"data"_s, user}});
        });

    service.route(
        "DELETE", u"/users/devices/{id}"_s, [store](const FakeRequest &request) -> FakeAnswer {
            const QString id = request.userId.value_or(QString());
            // An unknown user gives an empty object and so no devices, which ends in the 404
            // below.
            QJsonObject user = store->users.value(id);
            QJsonArray devices = user.value(u"active_devices"_s).toArray();
            const QString device = request.params.value(u"id"_s);
            for (qsizetype i = 0; i < devices.size(); ++i) {
                const QJsonValue deviceId = devices.at(i).toObject().value(u"id"_s);
                // Going through a variant lets a numeric id match the path text: 7 in the JSON
                // equals "7", where the JSON value's own toString would give an empty string.
                if (deviceId.toVariant().toString() == device) {
                    devices.removeAt(i);
                    // The array and the user are copies, so both have to be put back for the
                    // removal to last.
                    user.insert(u"active_devices"_s, devices);
                    store->users.insert(id, user);
                    return FakeResponse::json(QJsonObject{{u"message"_s, u"Device removed"_s}});
                }
            }
            return FakeResponse::notFound();
        });

    service.route("GET", u"/settings"_s, [store](const FakeRequest &request) -> FakeAnswer {
        const QString id = request.userId.value_or(QString());
        // Stores the defaults rather than just answering with them, so later writes change these
        // same rows.
        if (!store->settings.contains(id))
            store->settings.insert(id, FakeProfileStore::defaultSettings());
        return FakeResponse::json(QJsonObject{{u"data"_s, settingRows(store->settings.value(id))}});
    });

    service.route("POST", u"/settings"_s, [store](const FakeRequest &request) -> FakeAnswer {
        const QString id = request.userId.value_or(QString());
        const QJsonObject body = request.json();
        const QString key = body.value(u"key"_s).toString();
        const QJsonValue value = body.value(u"value"_s);
        if (key.isEmpty() || !validSettingValue(key, value))
            return FakeResponse::message(422, u"The value is invalid."_s);
        // Filling in the defaults first keeps a first write from leaving the user with a single
        // row.
        if (!store->settings.contains(id))
            store->settings.insert(id, FakeProfileStore::defaultSettings());
        // A reference into the store, so the edits below need no writing back.
        QList<FakeSetting> &rows = store->settings[id];
        bool replaced = false;
        for (FakeSetting &row : rows) {
            if (row.key == key) {
                row.value = value;
                row.source = u"user"_s;
                replaced = true;
            }
        }
        // A key without a row is added, not refused: after the five defaults, saving "theme" keeps
        // five rows and saving a new key makes six.
        if (!replaced)
            rows.append(FakeSetting{key, value, u"user"_s});
        return FakeResponse::json(QJsonObject{{u"message"_s, u"Setting saved"_s}});
    });
}

} // namespace tavrin::test
