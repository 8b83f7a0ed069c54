#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {
class SharedPrefUtils;
}

// The chat's preference values: the lists' sync cursors, each a small JSON object.
namespace tavrin::chat_prefs {

/// Removes every key that begins with `prefix`; false when a removal failed.
[[nodiscard]] QCoro::Task<bool> removeKeysWithPrefix(SharedPrefUtils *prefs, QString prefix);

struct StoredObject {
    /// A value is stored but is no JSON object.
    bool unreadable = false;
    std::optional<QJsonObject> object;
};
/// The object under `key`; nothing for a missing or empty value.
[[nodiscard]] StoredObject readObject(const SharedPrefUtils &prefs, const QString &key);
[[nodiscard]] QCoro::Task<bool> saveObject(SharedPrefUtils *prefs, QString key, QJsonObject object);

} // namespace tavrin::chat_prefs
