#pragma once

#include "core/types/result.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// One voice provider of the company as the service reports it. As with the
/// language-model keys, only whether a key is stored and its masked form are
/// kept.
struct VoiceProvider {
    std::optional<QString> id;
    QString provider;
    QString name;
    QString icon;
    bool keyConnected = false;
    QString maskedApiKey;
    std::optional<QString> keyAlias;
    bool isSetup = false;

    bool operator==(const VoiceProvider &) const = default;

    /// The built-in voice: switched by the service, never by a key here.
    [[nodiscard]] bool isBuiltInVoice() const { return provider == builtInVoiceKey(); }
    /// Connected by key (the built-in voice never counts).
    [[nodiscard]] bool isActive() const { return isSetup && !isBuiltInVoice(); }
    [[nodiscard]] QString disconnectId() const { return id.value_or(provider); }

    [[nodiscard]] static QString builtInVoiceKey();
    /// The entry for a key with nothing stored, named and drawn by the table.
    [[nodiscard]] static VoiceProvider forKey(const QString &provider);
    /// Shown before the first answer: the speech provider the service offers.
    [[nodiscard]] static QList<VoiceProvider> defaultProviders();
};

/// The voice providers' client of the service, one per session container.
/// Every operation completes with a Result and never throws.
class VoiceAiService {
public:
    VoiceAiService() = default;
    VoiceAiService(const VoiceAiService &) = delete;
    VoiceAiService &operator=(const VoiceAiService &) = delete;
    virtual ~VoiceAiService();

    /// GET "/voices/configs", in the service's order.
    [[nodiscard]] virtual QCoro::Task<Result<QList<VoiceProvider>>> getVoiceConfigs() = 0;
    /// Tests and stores the company's key; the key goes out once and is kept nowhere.
    [[nodiscard]] virtual QCoro::Task<Result<VoiceProvider>>
    testAndSaveApiKey(QString apiKey, QString provider) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>> disconnectProvider(QString id) = 0;
};

} // namespace tavrin
