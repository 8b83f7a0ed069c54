#pragma once

#include "features/ai_settings/domain/ai_mention_repository.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin::test {

/// A keyword repository held in memory, recording what its callers asked:
/// for screens whose keyword source is not what they test, and for the
/// picker's timing, where only the calls matter.
class InMemoryKeywordRepository final : public AiMentionRepository {
public:
    QList<MentionableKeyword> keywords;
    /// None: nothing cached yet, so the picker loads the whole list.
    std::optional<MentionableKeywordsCursor> cursor;
    /// Whether a whispered check leaves.
    bool socketUp = true;
    /// Added to `keywords` by the next full resolve (a change on the service).
    QList<MentionableKeyword> arriving;

    QStringList resolves;
    QStringList whispers;
    int appliedAnswers = 0;

    QCoro::Task<Result<QList<MentionableKeyword>>> getMentionableKeywords(QString slug) override
    {
        resolves.append(slug);
        keywords.append(arriving);
        arriving.clear();
        if (!cursor)
            cursor = MentionableKeywordsCursor{QStringLiteral("2026-01-01T00:00:00Z"), {}};
        co_return Result<QList<MentionableKeyword>>::success(keywords);
    }
    QCoro::Task<QList<MentionableKeyword>> getCachedMentionableKeywords(QString) override
    {
        co_return cursor ? keywords : QList<MentionableKeyword>{};
    }
    QCoro::Task<std::optional<MentionableKeywordsCursor>>
    getCachedMentionableKeywordsCursor(QString) override
    {
        co_return cursor;
    }
    QCoro::Task<Result<bool>> sendMentionableKeywordsCheck(QString, QString slug, QString) override
    {
        if (!socketUp)
            co_return Failure{QStringLiteral("socket unavailable")};
        whispers.append(slug);
        co_return Result<bool>::success(true);
    }
    QCoro::Task<Result<QList<MentionableKeyword>>>
    applyMentionableKeywordsCheckResult(MentionableKeywordsCheckResult, QString) override
    {
        ++appliedAnswers;
        keywords.append(arriving);
        arriving.clear();
        co_return Result<QList<MentionableKeyword>>::success(keywords);
    }
    QCoro::Task<Result<QList<MentionableKeyword>>> getCompanyMentionableKeywords() override
    {
        co_return Result<QList<MentionableKeyword>>::success(keywords);
    }
    QCoro::Task<Result<KeywordPage>> getKeywords(int, std::optional<QString>) override
    {
        co_return Result<KeywordPage>::success({});
    }
    QCoro::Task<Result<AiMention>> createKeyword(QString, QStringList) override
    {
        co_return Failure{QStringLiteral("not here")};
    }
    QCoro::Task<Result<AiMention>> updateKeyword(QString, QString, QStringList) override
    {
        co_return Failure{QStringLiteral("not here")};
    }
};

} // namespace tavrin::test
