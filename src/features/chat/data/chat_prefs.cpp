/*
 * Reads, writes and removes preference values that hold a JSON object as compact UTF-8 text.
 */
#include "features/chat/data/chat_prefs.h"

#include "core/prefs/shared_pref_utils.h"

#include <QJsonDocument>

namespace tavrin::chat_prefs {

QCoro::Task<bool> removeKeysWithPrefix(SharedPrefUtils *prefs, QString prefix)
{
    bool removedAll = true;
    for (const QString &key : prefs->keys()) {
        if (!key.startsWith(prefix))
            continue;
        auto dropping = prefs->remove(key);
        // The await stands on the left so that it runs even after an earlier failure; with
        // `removedAll` first, && would skip waiting for the remaining removals.
        removedAll = co_await std::move(dropping) && removedAll;
    }
    co_return removedAll;
}

StoredObject readObject(const SharedPrefUtils &prefs, const QString &key)
{
    const std::optional<QString> stored = prefs.getString(key);
    if (!stored || stored->isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &error);
    // Well-formed JSON of another kind, such as [1,2], counts as unreadable too, which lets a
    // caller tell a damaged value from a missing one.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {true, std::nullopt};
    return {false, doc.object()};
}

QCoro::Task<bool> saveObject(SharedPrefUtils *prefs, QString key, QJsonObject object)
{
    auto saving = prefs->saveString(
        std::move(key), QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    co_return co_await std::move(saving);
}

} // namespace tavrin::chat_prefs
