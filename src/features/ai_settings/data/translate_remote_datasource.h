#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/ai_settings/domain/text_translation.h"

#include <chrono>
#include <memory>

namespace tavrin {

/// The service's translation routes.
class TranslateRemoteDatasource final : public BaseAPIRepo {
public:
    /// A translation may take the service longer than the client's default.
    static constexpr std::chrono::milliseconds kTranslateReceiveTimeout{30'000};

    using BaseAPIRepo::BaseAPIRepo;

    /// The translated text comes back trimmed; the requested code labels it
    /// when the service names none.
    [[nodiscard]] QCoro::Task<Result<TextTranslation>> translateText(QString text,
                                                                     QString languageCode);
    /// From "locales", else "data", else a bare list; languages without a
    /// code are dropped, the service's order kept.
    [[nodiscard]] QCoro::Task<Result<QList<TranslationLanguage>>> getLanguages();
};

class TranslateRepositoryImpl final : public TranslateRepository {
public:
    explicit TranslateRepositoryImpl(std::shared_ptr<TranslateRemoteDatasource> remote);

    QCoro::Task<Result<TextTranslation>> translateText(QString text, QString languageCode) override;
    QCoro::Task<Result<QList<TranslationLanguage>>> getLanguages() override;

private:
    std::shared_ptr<TranslateRemoteDatasource> m_remote;
};

} // namespace tavrin
