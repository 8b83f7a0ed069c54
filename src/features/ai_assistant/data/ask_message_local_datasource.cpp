#include "features/ai_assistant/data/ask_message_local_datasource.h"

#include "base_repositories/local_persistence/cached_messages_dao.h"
#include "features/ai_assistant/data/logging.h"
#include "features/chat/domain/json_tree.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

// Named, not anonymous: coroutine frames hold these.
namespace ask_local_detail {

struct StoredFields {
    bool isDeleted = false;
    std::optional<QString> updatedAtText;
};

StoredFields storedFields(const QByteArray &json)
{
    StoredFields fields;
    const std::optional<JsonTree> tree = JsonTree::parse(json);
    if (!tree || !tree->root().isObject())
        return fields;
    const JsonNode root = tree->root();
    fields.isDeleted = root["is_deleted"].isBool() && root["is_deleted"].boolean();
    if (root["updated_at"].isString())
        fields.updatedAtText = root["updated_at"].text();
    return fields;
}

void logLocal(const QString &line)
{
    qCWarning(lcAskMessageLocal).noquote() << "AskMessageLocalDataSource:" << line;
}

void logPruned(int count)
{
    qCInfo(lcAskMessageLocal) << "pruned" << count << "overflow messages";
}

} // namespace ask_local_detail

AskMessageLocalDataSource::AskMessageLocalDataSource(CachedMessagesDao &dao)
    : m_dao(dao)
{
}

QCoro::Task<> AskMessageLocalDataSource::cacheMessages(Instant cachedAt,
                                                       QList<ChatMessage> messages, QString slug,
                                                       bool replaceWindow)
{
    // The DAO belongs to the database: a write outlives this source.
    CachedMessagesDao &dao = m_dao;
    if (slug.isEmpty())
        co_return;
    std::vector<CachedMessagesCompanion> rows;
    QStringList deleted;
    for (const ChatMessage &message : std::as_const(messages)) {
        if (!message.sourceJson || isLocalMessageId(message.id) || message.id.isEmpty())
            continue;
        const ask_local_detail::StoredFields fields =
            ask_local_detail::storedFields(*message.sourceJson);
        if (fields.isDeleted) {
            deleted.append(message.id);
            continue;
        }
        const std::optional<Instant> updatedAt =
            fields.updatedAtText ? Instant::parse(*fields.updatedAtText) : std::nullopt;
        rows.push_back(CachedMessagesCompanion::insert(
            message.id, slug, message.timestamp, QString::fromUtf8(*message.sourceJson), cachedAt,
            std::optional<std::optional<Instant>>(updatedAt), false));
    }
    // A replaced window is written before the rows it replaces go, so that a
    // read in between (the cursor) never finds the window empty.
    QStringList replaced;
    if (replaceWindow) {
        auto reading = dao.messagesForSlug(slug, kReplaceScan);
        Result<std::vector<CachedMessageRow>> present = co_await std::move(reading);
        if (present.isFailure()) {
            ask_local_detail::logLocal(u"cacheMessages failed for a slug (reading)"_s);
            co_return;
        }
        QSet<QString> kept;
        for (const CachedMessagesCompanion &row : rows)
            kept.insert(*row.messageId);
        for (const CachedMessageRow &row : *present.data()) {
            if (!kept.contains(row.messageId))
                replaced.append(row.messageId);
        }
    }
    if (!rows.empty()) {
        auto writing = dao.upsertAll(std::move(rows));
        if ((co_await std::move(writing)).isFailure()) {
            ask_local_detail::logLocal(u"cacheMessages failed for a slug"_s);
            co_return;
        }
    }
    const QStringList removed = replaceWindow ? replaced : deleted;
    if (!removed.isEmpty()) {
        auto removing = dao.deleteByIds(removed);
        if ((co_await std::move(removing)).isFailure())
            ask_local_detail::logLocal(u"cacheMessages failed for a slug (deleting)"_s);
    }
    auto pruning = dao.pruneSlugBeyond(slug, kWindow);
    Result<int> pruned = co_await std::move(pruning);
    if (pruned.isFailure())
        ask_local_detail::logLocal(u"cacheMessages failed for a slug (pruning)"_s);
    else if (*pruned.data() > 0)
        ask_local_detail::logPruned(*pruned.data());
}

QCoro::Task<QList<ChatMessage>> AskMessageLocalDataSource::getCachedMessages(QString slug)
{
    // The DAO belongs to the database: a write outlives this source.
    CachedMessagesDao &dao = m_dao;
    if (slug.isEmpty())
        co_return {};
    auto reading = dao.messagesForSlug(slug, kWindow);
    Result<std::vector<CachedMessageRow>> rows = co_await std::move(reading);
    if (rows.isFailure()) {
        ask_local_detail::logLocal(u"getCachedMessages failed"_s);
        co_return {};
    }
    QList<ChatMessage> messages;
    for (const CachedMessageRow &row : *rows.data()) {
        Result<ChatMessage> message = ChatMessage::fromJson(row.rawJson.toUtf8());
        if (message.isFailure()) {
            ask_local_detail::logLocal(u"row parse failed: "_s + row.messageId);
            continue;
        }
        messages.append(*message.data());
    }
    co_return messages;
}

QCoro::Task<> AskMessageLocalDataSource::purgeByIds(QStringList ids)
{
    // The DAO belongs to the database: a write outlives this source.
    CachedMessagesDao &dao = m_dao;
    if (ids.isEmpty())
        co_return;
    auto removing = dao.deleteByIds(ids);
    if ((co_await std::move(removing)).isFailure())
        ask_local_detail::logLocal(u"purgeByIds failed (%1 ids)"_s.arg(ids.size()));
}

QCoro::Task<> AskMessageLocalDataSource::clearSlug(QString slug)
{
    // The DAO belongs to the database: a write outlives this source.
    CachedMessagesDao &dao = m_dao;
    if (slug.isEmpty())
        co_return;
    auto clearing = dao.deleteBySlug(slug);
    if ((co_await std::move(clearing)).isFailure())
        ask_local_detail::logLocal(u"clearSlug failed"_s);
}

QCoro::Task<std::optional<MessageCursor>> AskMessageLocalDataSource::getCursor(QString slug)
{
    // The DAO belongs to the database: a write outlives this source.
    CachedMessagesDao &dao = m_dao;
    if (slug.isEmpty())
        co_return std::nullopt;
    auto reading = dao.newestRowForSlug(slug);
    Result<std::optional<CachedMessageRow>> row = co_await std::move(reading);
    if (row.isFailure()) {
        ask_local_detail::logLocal(u"getCursor failed"_s);
        co_return std::nullopt;
    }
    if (!*row.data())
        co_return std::nullopt;
    const ask_local_detail::StoredFields fields =
        ask_local_detail::storedFields((*row.data())->rawJson.toUtf8());
    if (!fields.updatedAtText)
        co_return std::nullopt;
    co_return MessageCursor{*fields.updatedAtText, std::nullopt};
}

} // namespace tavrin::ai_assistant
