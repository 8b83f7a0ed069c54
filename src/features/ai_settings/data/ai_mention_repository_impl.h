#pragma once

#include "core/async/alive_guard.h"
#include "features/ai_settings/domain/ai_mention_repository.h"

#include <QHash>

#include <memory>

namespace tavrin {

class AiMentionRemoteDatasource;
class Clock;
class MentionableKeywordsLocalDataSource;
class ReverbService;

/// Keyword mentions from the device's copy, kept current by check and sync;
/// the cache is served whenever the service fails or answers what cannot be
/// read. UI thread.
class AiMentionRepositoryImpl final : public AiMentionRepository {
public:
    /// Pages drained per resolve; the next check goes on from the saved cursor.
    static constexpr int kDrainPageCap = 50;

    AiMentionRepositoryImpl(std::shared_ptr<AiMentionRemoteDatasource> remote,
                            std::shared_ptr<MentionableKeywordsLocalDataSource> local,
                            std::shared_ptr<ReverbService> reverb, Clock &clock);
    ~AiMentionRepositoryImpl() override;

    QCoro::Task<Result<QList<MentionableKeyword>>> getMentionableKeywords(QString slug) override;
    QCoro::Task<QList<MentionableKeyword>> getCachedMentionableKeywords(QString slug) override;
    QCoro::Task<std::optional<MentionableKeywordsCursor>>
    getCachedMentionableKeywordsCursor(QString slug) override;
    QCoro::Task<Result<bool>> sendMentionableKeywordsCheck(QString since, QString slug,
                                                           QString userId) override;
    QCoro::Task<Result<QList<MentionableKeyword>>>
    applyMentionableKeywordsCheckResult(MentionableKeywordsCheckResult result,
                                        QString slug) override;
    QCoro::Task<Result<QList<MentionableKeyword>>> getCompanyMentionableKeywords() override;
    QCoro::Task<Result<KeywordPage>> getKeywords(int page, std::optional<QString> search) override;
    QCoro::Task<Result<AiMention>> createKeyword(QString name, QStringList words) override;
    QCoro::Task<Result<AiMention>> updateKeyword(QString id, QString name,
                                                 QStringList words) override;

private:
    struct Resolve;
    using Keywords = Result<QList<MentionableKeyword>>;

    [[nodiscard]] QCoro::Task<Keywords> resolve(QString slug);
    /// The cold load without a cursor; else the socket's answer, or the HTTP
    /// check when there is none, decides.
    [[nodiscard]] QCoro::Task<Keywords>
    fromCursor(QString slug, std::optional<MentionableKeywordsCheckResult> socketAnswer);
    [[nodiscard]] QCoro::Task<Keywords> followCheck(QString slug, MentionableKeywordsCursor cursor,
                                                    MentionableKeywordsCheckResult check);
    [[nodiscard]] QCoro::Task<Keywords> drain(QString slug, MentionableKeywordsCursor cursor);
    /// The service said "reset": the cursor goes and the whole list comes.
    [[nodiscard]] QCoro::Task<Keywords> resetToFullList(QString slug);
    [[nodiscard]] QCoro::Task<Keywords> coldLoad(QString slug);
    [[nodiscard]] QCoro::Task<Keywords> serveCacheOrFullList(QString slug);
    [[nodiscard]] QCoro::Task<Keywords> serveCacheOrFailure(QString slug, QString failureText);

    std::shared_ptr<AiMentionRemoteDatasource> m_remote;
    std::shared_ptr<MentionableKeywordsLocalDataSource> m_local;
    std::shared_ptr<ReverbService> m_reverb;
    Clock &m_clock;
    QHash<QString, std::shared_ptr<Resolve>> m_running;
    AliveGuard m_alive;
};

} // namespace tavrin
