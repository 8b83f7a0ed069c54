#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/ai_settings/domain/ai_mention.h"
#include "features/ai_settings/domain/mentionable_keyword.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// The service's keyword routes: a conversation's mentionable keywords with
/// their check and sync, the company's list, and the administered keywords.
class AiMentionRemoteDatasource final : public BaseAPIRepo {
public:
    static constexpr int kSyncPageSize = 30;
    static constexpr int kKeywordPageSize = 15;
    /// The check's "since" when none is known: everything counts as new.
    static inline const QString kEpoch = QStringLiteral("1970-01-01T00:00:00Z");

    using BaseAPIRepo::BaseAPIRepo;

    [[nodiscard]] QCoro::Task<Result<MentionableKeywordsCheckResult>>
    checkMentionableKeywords(QString slug, std::optional<QString> since);
    [[nodiscard]] QCoro::Task<Result<MentionableKeywordsSyncPage>>
    syncMentionableKeywords(QString slug, std::optional<QString> since,
                            std::optional<QString> sinceId);
    [[nodiscard]] QCoro::Task<Result<QList<MentionableKeywordModel>>>
    fetchMentionableKeywordModels(QString slug);
    [[nodiscard]] QCoro::Task<Result<QList<MentionableKeyword>>> getCompanyMentionableKeywords();

    [[nodiscard]] QCoro::Task<Result<KeywordPage>> getKeywords(int page,
                                                               std::optional<QString> search);
    [[nodiscard]] QCoro::Task<Result<AiMention>> createKeyword(QString name, QStringList words);
    /// Any 2xx stored the change: a 201 or 204 is a success too.
    [[nodiscard]] QCoro::Task<Result<AiMention>> updateKeyword(QString id, QString name,
                                                               QStringList words);
};

} // namespace tavrin
