#include "features/ai_settings/data/ai_mention_repository_impl.h"

#include "core/async/wake_once.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/socket/check_whisper.h"
#include "core/time/clock.h"
#include "features/ai_settings/data/ai_mention_remote_datasource.h"
#include "features/ai_settings/data/keyword_logging.h"
#include "features/ai_settings/data/mentionable_keywords_local_data_source.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kRepositoryName = u"AiMentionRepository";
const QString kWhisperEvent = u"client-mentionable-keywords-check"_s;

void noteRepo(const QString &text)
{
    devLog(lcAiKeywordData(), kRepositoryName, text);
}

QList<MentionableKeyword> entities(const QList<MentionableKeywordModel> &models)
{
    QList<MentionableKeyword> out;
    out.reserve(models.size());
    for (const MentionableKeywordModel &model : models)
        out.append(model.toEntity());
    return out;
}

// The newest keyword's own "updated_at" text, exactly as sent: the seed of a
// cold load's cursor.
std::optional<QString> newestRawTime(const QList<MentionableKeywordModel> &keywords)
{
    const MentionableKeywordModel *newest = nullptr;
    for (const MentionableKeywordModel &keyword : keywords) {
        const QJsonValue raw = keyword.raw.value("updated_at"_L1);
        if (!keyword.updatedAt || !raw.isString() || raw.toString().isEmpty())
            continue;
        if (!newest || *newest->updatedAt < *keyword.updatedAt)
            newest = &keyword;
    }
    if (!newest)
        return std::nullopt;
    return newest->raw.value("updated_at"_L1).toString();
}

Failure sessionGone()
{
    return Failure{u"The session ended"_s};
}

} // namespace

/// One running resolve of a conversation: its outcome and who waits for it.
struct AiMentionRepositoryImpl::Resolve {
    std::optional<Keywords> outcome;
    std::vector<std::shared_ptr<WakeOnce>> waiting;
};

AiMentionRepositoryImpl::AiMentionRepositoryImpl(
    std::shared_ptr<AiMentionRemoteDatasource> remote,
    std::shared_ptr<MentionableKeywordsLocalDataSource> local,
    std::shared_ptr<ReverbService> reverb, Clock &clock)
    : m_remote(std::move(remote))
    , m_local(std::move(local))
    , m_reverb(std::move(reverb))
    , m_clock(clock)
{
}

AiMentionRepositoryImpl::~AiMentionRepositoryImpl()
{
    // Anyone still waiting wakes to the end of the session.
    for (const std::shared_ptr<Resolve> &running : std::as_const(m_running)) {
        running->outcome = Keywords(sessionGone());
        for (const std::shared_ptr<WakeOnce> &waiter : running->waiting)
            waiter->wake();
    }
}

QCoro::Task<Result<QList<MentionableKeyword>>>
AiMentionRepositoryImpl::getMentionableKeywords(QString slug)
{
    if (const std::shared_ptr<Resolve> running = m_running.value(slug)) {
        auto once = std::make_shared<WakeOnce>();
        running->waiting.push_back(once);
        co_await *once;
        co_return running->outcome.value_or(Keywords(sessionGone()));
    }
    const AliveToken alive = m_alive.token();
    auto running = std::make_shared<Resolve>();
    m_running.insert(slug, running);
    auto resolving = resolve(slug);
    Keywords outcome = co_await std::move(resolving);
    if (alive && m_running.value(slug) == running)
        m_running.remove(slug);
    running->outcome = outcome;
    const std::vector<std::shared_ptr<WakeOnce>> waiting = std::move(running->waiting);
    for (const std::shared_ptr<WakeOnce> &waiter : waiting)
        waiter->wake();
    co_return outcome;
}

QCoro::Task<Result<QList<MentionableKeyword>>> AiMentionRepositoryImpl::resolve(QString slug)
{
    auto resolving = fromCursor(std::move(slug), std::nullopt);
    co_return co_await std::move(resolving);
}

QCoro::Task<Result<QList<MentionableKeyword>>>
AiMentionRepositoryImpl::applyMentionableKeywordsCheckResult(MentionableKeywordsCheckResult result,
                                                             QString slug)
{
    auto applying = fromCursor(std::move(slug), result);
    co_return co_await std::move(applying);
}

QCoro::Task<Result<QList<MentionableKeyword>>>
AiMentionRepositoryImpl::fromCursor(QString slug,
                                    std::optional<MentionableKeywordsCheckResult> socketAnswer)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<AiMentionRemoteDatasource> remote = m_remote;
    std::shared_ptr<MentionableKeywordsLocalDataSource> local = m_local;
    auto reading = local->getCursor(slug);
    const std::optional<MentionableKeywordsCursor> cursor = co_await std::move(reading);
    if (!alive)
        co_return sessionGone();
    if (!cursor) {
        auto loading = coldLoad(slug);
        co_return co_await std::move(loading);
    }
    // A socket answer stands for the HTTP check.
    Result<MentionableKeywordsCheckResult> check =
        socketAnswer ? Result<MentionableKeywordsCheckResult>::success(*socketAnswer)
                     : Result<MentionableKeywordsCheckResult>(Failure{QString()});
    if (!socketAnswer) {
        auto checking = remote->checkMentionableKeywords(slug, cursor->updatedSince);
        check = co_await std::move(checking);
        if (!alive)
            co_return sessionGone();
    }
    if (const Failure *failure = check.failure()) {
        noteRepo(u"mentionable-keywords check failed - "_s + failureLogText(*failure));
        auto serving = serveCacheOrFullList(slug);
        co_return co_await std::move(serving);
    }
    auto following = followCheck(slug, *cursor, *check.data());
    co_return co_await std::move(following);
}

QCoro::Task<Result<QList<MentionableKeyword>>>
AiMentionRepositoryImpl::followCheck(QString slug, MentionableKeywordsCursor cursor,
                                     MentionableKeywordsCheckResult check)
{
    if (check.reset) {
        auto restarting = resetToFullList(slug);
        co_return co_await std::move(restarting);
    }
    if (check.hasChangesSince(cursor.updatedSince)) {
        auto draining = drain(slug, cursor);
        co_return co_await std::move(draining);
    }
    auto serving = serveCacheOrFullList(slug);
    co_return co_await std::move(serving);
}

QCoro::Task<Result<QList<MentionableKeyword>>>
AiMentionRepositoryImpl::drain(QString slug, MentionableKeywordsCursor cursor)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<AiMentionRemoteDatasource> remote = m_remote;
    std::shared_ptr<MentionableKeywordsLocalDataSource> local = m_local;
    const Instant writtenAt = m_clock.now();
    std::optional<QString> since = cursor.updatedSince;
    std::optional<QString> sinceId = cursor.sinceId;
    std::optional<QString> lastSince;
    std::optional<QString> lastSinceId;
    int pages = 0;
    bool more = true;
    for (; more && pages < kDrainPageCap; ++pages) {
        auto fetching = remote->syncMentionableKeywords(slug, since, sinceId);
        Result<MentionableKeywordsSyncPage> page = co_await std::move(fetching);
        if (!alive)
            co_return sessionGone();
        if (const Failure *failure = page.failure()) {
            // The pages already applied stay; the cursor does not move, so the
            // next check asks for them again and reconciling is idempotent.
            noteRepo(u"mentionable-keywords sync page failed - "_s + failureLogText(*failure));
            auto serving = serveCacheOrFullList(slug);
            co_return co_await std::move(serving);
        }
        if (page.data()->reset) {
            auto restarting = resetToFullList(slug);
            co_return co_await std::move(restarting);
        }
        auto applying =
            local->reconcileMentionableKeywords(slug, std::move(page.data()->keywords), writtenAt);
        co_await std::move(applying);
        if (!alive)
            co_return sessionGone();
        const MentionableKeywordsSyncPage &applied = *page.data();
        more = applied.hasNext && applied.nextSince.has_value();
        if (more) {
            since = applied.nextSince;
            sinceId = applied.nextSinceId;
        }
        if (applied.nextSince)
            lastSince = applied.nextSince;
        if (applied.nextSinceId)
            lastSinceId = applied.nextSinceId;
    }
    if (more)
        noteRepo(u"mentionable-keywords sync hit page cap (%1) for %2"_s.arg(pages).arg(slug));
    if (lastSince && !lastSince->isEmpty()) {
        auto saving = local->setSyncCursor(
            MentionableKeywordsCursor{*lastSince, lastSinceId.value_or(QString())}, slug);
        co_await std::move(saving);
        if (!alive)
            co_return sessionGone();
    }
    auto reading = local->getMentionableKeywords(slug);
    const QList<MentionableKeywordModel> cached = co_await std::move(reading);
    co_return Keywords::success(entities(cached));
}

QCoro::Task<Result<QList<MentionableKeyword>>>
AiMentionRepositoryImpl::resetToFullList(QString slug)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MentionableKeywordsLocalDataSource> local = m_local;
    auto clearing = local->clearSyncCursor(slug);
    co_await std::move(clearing);
    if (!alive)
        co_return sessionGone();
    auto loading = coldLoad(slug);
    co_return co_await std::move(loading);
}

QCoro::Task<Result<QList<MentionableKeyword>>> AiMentionRepositoryImpl::coldLoad(QString slug)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<AiMentionRemoteDatasource> remote = m_remote;
    std::shared_ptr<MentionableKeywordsLocalDataSource> local = m_local;
    auto fetching = remote->fetchMentionableKeywordModels(slug);
    Result<QList<MentionableKeywordModel>> list = co_await std::move(fetching);
    if (!alive)
        co_return sessionGone();
    if (const Failure *failure = list.failure()) {
        auto serving = serveCacheOrFailure(slug, failure->message);
        co_return co_await std::move(serving);
    }
    const QList<MentionableKeywordModel> keywords = std::move(*list.data());
    std::optional<QString> seed = newestRawTime(keywords);
    if (!seed) {
        auto checking = remote->checkMentionableKeywords(slug, std::nullopt);
        const Result<MentionableKeywordsCheckResult> check = co_await std::move(checking);
        if (!alive)
            co_return sessionGone();
        if (check.data() && check.data()->latestUpdatedAt &&
            !check.data()->latestUpdatedAt->isEmpty())
            seed = check.data()->latestUpdatedAt;
    }
    auto replacing = local->replaceAllForSlug(slug, keywords, m_clock.now(), seed);
    const bool replaced = co_await std::move(replacing);
    if (!alive)
        co_return sessionGone();
    if (replaced && seed) {
        auto saving = local->setSyncCursor(MentionableKeywordsCursor{*seed, QString()}, slug);
        co_await std::move(saving);
    } else {
        // Without a seed or a written list the next resolve loads again.
        auto clearing = local->clearSyncCursor(slug);
        co_await std::move(clearing);
    }
    co_return Keywords::success(entities(keywords));
}

QCoro::Task<Result<QList<MentionableKeyword>>>
AiMentionRepositoryImpl::serveCacheOrFullList(QString slug)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MentionableKeywordsLocalDataSource> local = m_local;
    auto reading = local->getMentionableKeywords(slug);
    const QList<MentionableKeywordModel> cached = co_await std::move(reading);
    if (!alive)
        co_return sessionGone();
    if (!cached.isEmpty())
        co_return Keywords::success(entities(cached));
    auto cursorReading = local->getCursor(slug);
    const std::optional<MentionableKeywordsCursor> cursor = co_await std::move(cursorReading);
    if (!alive)
        co_return sessionGone();
    // A cursor over an empty cache: the conversation is known to have none.
    if (cursor)
        co_return Keywords::success({});
    auto loading = coldLoad(slug);
    co_return co_await std::move(loading);
}

QCoro::Task<Result<QList<MentionableKeyword>>>
AiMentionRepositoryImpl::serveCacheOrFailure(QString slug, QString failureText)
{
    std::shared_ptr<MentionableKeywordsLocalDataSource> local = m_local;
    auto reading = local->getMentionableKeywords(slug);
    const QList<MentionableKeywordModel> cached = co_await std::move(reading);
    if (!cached.isEmpty())
        co_return Keywords::success(entities(cached));
    co_return Failure{failureText.isEmpty() ? u"Failed to fetch mentionable keywords"_s
                                            : failureText};
}

QCoro::Task<QList<MentionableKeyword>>
AiMentionRepositoryImpl::getCachedMentionableKeywords(QString slug)
{
    std::shared_ptr<MentionableKeywordsLocalDataSource> local = m_local;
    auto reading = local->getMentionableKeywords(std::move(slug));
    co_return entities(co_await std::move(reading));
}

QCoro::Task<std::optional<MentionableKeywordsCursor>>
AiMentionRepositoryImpl::getCachedMentionableKeywordsCursor(QString slug)
{
    std::shared_ptr<MentionableKeywordsLocalDataSource> local = m_local;
    auto reading = local->getCursor(std::move(slug));
    co_return co_await std::move(reading);
}

QCoro::Task<Result<bool>>
AiMentionRepositoryImpl::sendMentionableKeywordsCheck(QString since, QString slug, QString userId)
{
    const VoidResult sent = sendCheckWhisper(m_reverb.get(), userId, kWhisperEvent,
                                             QJsonObject{{u"slug"_s, slug}, {u"since"_s, since}},
                                             u"Mentionable-keywords"_s);
    if (const Failure *failure = sent.failure()) {
        noteRepo(u"mentionable-keywords check whisper not sent for "_s + slug);
        co_return *failure;
    }
    noteRepo(u"mentionable-keywords check whisper sent for "_s + slug + u" since="_s + since);
    co_return Result<bool>::success(true);
}

QCoro::Task<Result<QList<MentionableKeyword>>>
AiMentionRepositoryImpl::getCompanyMentionableKeywords()
{
    std::shared_ptr<AiMentionRemoteDatasource> remote = m_remote;
    auto fetching = remote->getCompanyMentionableKeywords();
    co_return co_await std::move(fetching);
}

QCoro::Task<Result<KeywordPage>> AiMentionRepositoryImpl::getKeywords(int page,
                                                                      std::optional<QString> search)
{
    std::shared_ptr<AiMentionRemoteDatasource> remote = m_remote;
    auto fetching = remote->getKeywords(page, std::move(search));
    co_return co_await std::move(fetching);
}

QCoro::Task<Result<AiMention>> AiMentionRepositoryImpl::createKeyword(QString name,
                                                                      QStringList words)
{
    std::shared_ptr<AiMentionRemoteDatasource> remote = m_remote;
    auto saving = remote->createKeyword(std::move(name), std::move(words));
    co_return co_await std::move(saving);
}

QCoro::Task<Result<AiMention>> AiMentionRepositoryImpl::updateKeyword(QString id, QString name,
                                                                      QStringList words)
{
    std::shared_ptr<AiMentionRemoteDatasource> remote = m_remote;
    auto saving = remote->updateKeyword(std::move(id), std::move(name), std::move(words));
    co_return co_await std::move(saving);
}

} // namespace tavrin
