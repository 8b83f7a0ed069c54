#pragma once

#include "features/ai_settings/domain/ai_avatar.h"
#include "features/ai_settings/domain/ai_provider.h"
#include "features/ai_settings/domain/voice_provider.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace tavrin {

/// A member of an AI answer of another type than the one read: the whole
/// answer is unreadable.
class AiJsonError final : public std::runtime_error {
public:
    explicit AiJsonError(const QString &key);
};

namespace ai_json {

/// The member as text; none when absent or null; another type throws.
[[nodiscard]] std::optional<QString> optionalText(const QJsonObject &object, const QString &key);
/// The member as text; absent, null or another type throws.
[[nodiscard]] QString requiredText(const QJsonObject &object, const QString &key);
/// The member as a flag; `whenNull` when absent or null; another type throws.
[[nodiscard]] bool flag(const QJsonObject &object, const QString &key, bool whenNull);
/// "data" of a body as a list of objects: absent or null gives an empty list;
/// a list element or a "data" of another type throws.
[[nodiscard]] QList<QJsonObject> dataList(const QJsonValue &body);

/// A limit: a number truncated toward zero, or a text read as a whole or a
/// decimal number; anything else, or a negative result, gives none.
[[nodiscard]] std::optional<qint64> limit(const QJsonValue &value);
/// A list of extensions trimmed, lower-cased and without leading dots, the
/// empty ones dropped; none when it is not a list or nothing remains.
[[nodiscard]] std::optional<QStringList> allowedExtensions(const QJsonValue &value);

/// One stored configuration. The key it may carry is masked here and the
/// raw text goes no further.
[[nodiscard]] AiProvider provider(const QJsonObject &object);
/// The configuration a key test saved: none when the answer names no id.
[[nodiscard]] std::optional<AiProvider> savedProvider(const QJsonValue &body,
                                                      const QString &requestedProvider);
[[nodiscard]] AiAvatar avatar(const QJsonObject &object);

/// One voice configuration; its key masked here, as for the model providers.
[[nodiscard]] VoiceProvider voiceProvider(const QJsonObject &object);
/// The voice configuration a key test saved: none when the answer names no
/// id. Without a key in the answer it shows `maskedSentKey`.
[[nodiscard]] std::optional<VoiceProvider> savedVoiceProvider(const QJsonValue &body,
                                                              const QString &requestedProvider,
                                                              const QString &maskedSentKey);

/// The body of a key test, {"provider", "api_key"} in that order.
[[nodiscard]] QByteArray keyTestBody(const QString &provider, const QString &apiKey);

} // namespace ai_json

} // namespace tavrin
