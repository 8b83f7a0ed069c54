/*
 * Converts the manifest between JSON and its struct. Reading is strict about the text members and
 * "force", where one wrong type rejects the whole manifest, and lenient about "markets". Writing
 * turns missing members into null or leaves them out, and reading treats both as absent, so a
 * written manifest reads back equal.
 */
#include "app/services/update_response.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A member that is absent or null is none; present with another type fails.
bool readText(const QJsonObject &json, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = json.value(key);
    // True means "no type error", not "found": `out` stays as it was, which is none for a fresh
    // response.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

} // namespace

std::optional<UpdateResponse> UpdateResponse::fromJson(const QJsonObject &json)
{
    UpdateResponse r;
    // Stops at the first member of the wrong type; the partly filled response is dropped. A
    // "version" given as the number 2 fails here, while the text "2" passes.
    if (!readText(json, u"product_name"_s, r.productName) ||
        !readText(json, u"package_name"_s, r.packageName) ||
        !readText(json, u"version"_s, r.version) ||
        !readText(json, u"release_date"_s, r.releaseDate) ||
        !readText(json, u"download_link"_s, r.downloadLink) ||
        !readText(json, u"store_link"_s, r.storeLink))
        return std::nullopt;
    const QJsonValue force = json.value(u"force"_s);
    // Only a JSON boolean counts. The text "true" or the number 1 rejects the manifest, and null
    // or absence leaves `force` without a value.
    if (force.isBool())
        r.force = force.toBool();
    else if (!force.isUndefined() && !force.isNull())
        return std::nullopt;
    const QJsonValue markets = json.value(u"markets"_s);
    if (markets.isObject()) {
        QMap<QString, bool> read;
        const QJsonObject object = markets.toObject();
        // A wrong value type inside the map does not fail: an entry of 1 or "true" is kept under
        // its name as false.
        for (auto it = object.begin(); it != object.end(); ++it)
            read.insert(it.key(), it.value() == QJsonValue(true));
        r.markets = std::move(read);
    }
    return r;
}

QJsonObject UpdateResponse::toJson() const
{
    // Absent text is written as an explicit null, so these keys appear in the output even when
    // they have no value.
    const auto text = [](const std::optional<QString> &value) {
        return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
    };
    QJsonObject json{{u"product_name"_s, text(productName)},
                     {u"package_name"_s, text(packageName)},
                     {u"version"_s, text(version)},
                     {u"release_date"_s, text(releaseDate)},
                     {u"download_link"_s, text(downloadLink)},
                     {u"force"_s, force ? QJsonValue(*force) : QJsonValue(QJsonValue::Null)}};
    if (storeLink)
        json.insert(u"store_link"_s, *storeLink);
    // An empty map is still written, as an empty object, which keeps it distinct from no map at
    // all.
    if (markets) {
        QJsonObject object;
        for (auto it = markets->begin(); it != markets->end(); ++it)
            object.insert(it.key(), it.value());
        json.insert(u"markets"_s, object);
    }
    return json;
}

} // namespace tavrin
