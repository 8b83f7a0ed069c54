#pragma once

#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "core/types/result.h"
#include "features/ai_settings/domain/ai_mention.h"
#include "features/ai_settings/domain/mentionable_keyword.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

/// The one entry point to AI keywords: which can be mentioned in a
/// conversation (from the device's copy, kept current by check and sync),
/// the company's whole list, and their administration. Never throws.
class AiMentionRepository {
public:
    virtual ~AiMentionRepository() = default;

    /// Check, then drain the changes, or a full load without a cursor; the
    /// cached list whenever the service fails. One resolve per conversation
    /// at a time: later callers share it.
    [[nodiscard]] virtual QCoro::Task<Result<QList<MentionableKeyword>>>
    getMentionableKeywords(QString slug) = 0;
    /// The device's copy only, newest first.
    [[nodiscard]] virtual QCoro::Task<QList<MentionableKeyword>>
    getCachedMentionableKeywords(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<MentionableKeywordsCursor>>
    getCachedMentionableKeywordsCursor(QString slug) = 0;
    /// Whispers the check on the user's channel; fails when it did not leave.
    [[nodiscard]] virtual QCoro::Task<Result<bool>>
    sendMentionableKeywordsCheck(QString since, QString slug, QString userId) = 0;
    /// Applies a check answer that came over the socket.
    [[nodiscard]] virtual QCoro::Task<Result<QList<MentionableKeyword>>>
    applyMentionableKeywordsCheckResult(MentionableKeywordsCheckResult result, QString slug) = 0;
    /// Every keyword of the company, in the service's order.
    [[nodiscard]] virtual QCoro::Task<Result<QList<MentionableKeyword>>>
    getCompanyMentionableKeywords() = 0;

    [[nodiscard]] virtual QCoro::Task<Result<KeywordPage>>
    getKeywords(int page, std::optional<QString> search) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<AiMention>> createKeyword(QString name,
                                                                       QStringList words) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<AiMention>> updateKeyword(QString id, QString name,
                                                                       QStringList words) = 0;
};

/// The session's repository (set by the composition).
extern const Provider<std::shared_ptr<AiMentionRepository>> aiMentionRepositoryProvider;

/// The company-wide keyword list, fetched while someone watches it; a failed
/// fetch is the provider's error, never an empty list.
extern const FutureProvider<QList<MentionableKeyword>> companyMentionableKeywordsProvider;

} // namespace tavrin
