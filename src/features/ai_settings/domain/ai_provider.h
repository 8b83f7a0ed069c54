#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tavrin {

/// The on-screen form of a provider key: 22 bullets and the last 5 characters
/// for a key longer than 8, 8 bullets for a shorter one, nothing for none.
[[nodiscard]] QString maskProviderKey(QStringView key);

/// One outside language-model provider: a built-in row without a key, or a
/// configuration the service stores. The key itself is never kept: a read
/// keeps whether one is connected and its masked form, made once.
struct AiProvider {
    std::optional<QString> id;
    QString provider;
    QString name;
    QString icon;
    QString url;
    /// The service holds a key for it (an empty one included).
    bool keyConnected = false;
    QString maskedApiKey;
    std::optional<QString> keyAlias;
    std::optional<QString> botBehaviorId;
    bool isSetup = false;
    bool supportsVision = false;
    bool enabled = true;
    std::optional<qint64> maxFiles;
    std::optional<qint64> maxFileSize;
    std::optional<QStringList> allowedExtensions;

    bool operator==(const AiProvider &) const = default;

    /// The id a disconnect names: the configuration's, else the provider key.
    [[nodiscard]] QString disconnectId() const { return id.value_or(provider); }

    /// Lookups over the provider table by provider key.
    [[nodiscard]] static QString displayName(const QString &provider);
    [[nodiscard]] static QString svgIconForProvider(const QString &provider);
    [[nodiscard]] static QString providerUrl(const QString &provider);

    /// A table entry for the key with nothing stored.
    [[nodiscard]] static AiProvider builtIn(const QString &provider);
    /// The eight built-in providers in their fixed order ("ollama" is in the
    /// table, listed only when the service returns it).
    [[nodiscard]] static const QList<AiProvider> &defaultProviders();
};

/// The names and colours shown for a provider key, the same in both languages.
class AiProviderLabels final {
public:
    AiProviderLabels() = delete;

    [[nodiscard]] static QString localizedName(const QString &provider);
    [[nodiscard]] static QColor brandColor(const QString &provider);
};

/// The kind of one parsed event of a provider's answer stream.
enum class LlmStreamEventKind : quint8 { meta, delta, done, error };

[[nodiscard]] QString llmStreamEventKindText(LlmStreamEventKind kind);

/// The service's configurations merged into the built-in list: the eight
/// built-in keys first in their order (a stored configuration in its key's
/// place), then the other keys in arrival order; a later configuration of a
/// key replaces an earlier one in its place.
[[nodiscard]] QList<AiProvider> mergeWithDefaultProviders(const QList<AiProvider> &configs);

/// `list` with the entry of `saved.provider` taking the saved configuration,
/// keeping that entry's name, icon and link; unchanged when no entry has it.
[[nodiscard]] QList<AiProvider> withSavedProvider(QList<AiProvider> list, const AiProvider &saved);

} // namespace tavrin
