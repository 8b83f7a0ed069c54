#pragma once

#include "core/async/alive_guard.h"
#include "core/state/future_provider.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "core/types/result.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

/// One text in another language. Its printable form names the language only:
/// a translation never goes into a log.
struct TextTranslation {
    QString languageCode;
    QString translatedText;

    bool operator==(const TextTranslation &) const = default;
};

/// A language the service translates into; the part of the code before any
/// "-" or "_" selects its flag.
struct TranslationLanguage {
    QString code;
    QString name;

    /// A blank query matches every language; else the name, then the code,
    /// contains it in any letter case.
    [[nodiscard]] bool matches(const QString &query) const;
    bool operator==(const TranslationLanguage &) const = default;
};

struct TextTranslationEntry {
    TextTranslation translation;
    /// The source text exactly as the caller gave it when it asked.
    QString sourceText;

    bool operator==(const TextTranslationEntry &) const = default;
};

/// What one view shows for one key.
struct TextTranslationView {
    /// Only when it was made from the same source text.
    std::optional<TextTranslation> translation;
    bool showingOriginal = false;
    bool pending = false;

    bool operator==(const TextTranslationView &) const = default;
};

struct TextTranslationState {
    QHash<QString, TextTranslationEntry> entries;
    QSet<QString> pendingKeys;
    QSet<QString> showingOriginalKeys;
    std::optional<QString> error;

    /// A changed source text hides the old translation (the entry stays, and
    /// shows again if the text changes back).
    [[nodiscard]] TextTranslationView viewFor(const QString &sourceText, const QString &key) const;
    bool operator==(const TextTranslationState &) const = default;
};

/// The service's translation: one text at a time, and its languages.
class TranslateRepository {
public:
    virtual ~TranslateRepository() = default;
    [[nodiscard]] virtual QCoro::Task<Result<TextTranslation>>
    translateText(QString text, QString languageCode) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QList<TranslationLanguage>>> getLanguages() = 0;
};

/// Every translation of the session, keyed by what the calling view chooses
/// (a message id, "transcript:" + a minute id, ...). One request per key at
/// a time; no translation is kept on the device. UI thread.
class TextTranslationNotifier final : public StateNotifier<TextTranslationState> {
public:
    explicit TextTranslationNotifier(std::shared_ptr<TranslateRepository> repository);
    ~TextTranslationNotifier() override;

    /// Sends `requestText` (else `sourceText`); true when a translation was
    /// stored, which then shows at once. A blank text or language fails
    /// without a request.
    [[nodiscard]] QCoro::Task<bool> translate(QString key, QString languageCode, QString sourceText,
                                              std::optional<QString> requestText = std::nullopt);
    void toggleOriginal(const QString &key);
    void clearError();

private:
    std::shared_ptr<TranslateRepository> m_repository;
    AliveGuard m_alive;
};

extern const Provider<std::shared_ptr<TranslateRepository>> translateRepositoryProvider;
/// Kept for the life of the session container.
extern const NotifierProvider<TextTranslationNotifier> textTranslationProvider;
/// Fetched again whenever a view starts watching after all had gone; a
/// failure is the provider's error.
extern const FutureProvider<QList<TranslationLanguage>> translationLanguagesProvider;

} // namespace tavrin
