#pragma once

#include "core/async/alive_guard.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/message_changes_repository.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tavrin {

class RoomCacheWriter;
class RoomList;
class RoomReceipts;

/// What the viewer changes in a room's messages: edits (one at a time),
/// deletions, forwards (one at a time, none out of a confidential
/// conversation) and reactions (one per member, shown at once). UI thread.
class RoomChanges final {
public:
    /// `list`, `receipts` and `writes` must outlive the changes. Without
    /// `isConfidential` the conversation never is.
    RoomChanges(RoomList &list, RoomReceipts &receipts, RoomCacheWriter &writes,
                std::shared_ptr<MessageChangesRepository> repository,
                std::function<bool()> isConfidential);
    ~RoomChanges();
    RoomChanges(const RoomChanges &) = delete;
    RoomChanges &operator=(const RoomChanges &) = delete;

    /// One edit at a time: a second while one runs is dropped. True once the
    /// service took the edit (false when dropped or refused).
    [[nodiscard]] QCoro::Task<bool> editMessage(QString messageId, QString text,
                                                QStringList uploadIds = {},
                                                QStringList removeUploadIds = {});
    /// A message changed elsewhere (a signed copy replaced a file).
    void applyEditedMessage(const ChatMessage &message);
    [[nodiscard]] QCoro::Task<bool> deleteMessage(QString messageId);
    /// The ids the service reports deleted; the others stay as they are.
    [[nodiscard]] QCoro::Task<QStringList> deleteMessages(QStringList messageIds);
    /// A tombstone here and on the device (a delete event, a due expiry).
    void markMessageDeletedLocally(const QString &messageId);
    /// One forward at a time; the copy belongs to the target conversation.
    /// Refused (false, no request) while the conversation is confidential.
    [[nodiscard]] QCoro::Task<bool> forwardMessage(QString messageId, QString targetSlug);
    [[nodiscard]] QCoro::Task<bool> forwardMessages(QStringList messageIds, QString targetSlug);
    /// Toggles the viewer's reaction of `kind`: one reaction per member, shown
    /// at once and rolled back (with the reason) when the service refuses.
    [[nodiscard]] QCoro::Task<> reactMessage(QString messageId, QString kind);

private:
    [[nodiscard]] bool forwardRefused() const;

    RoomList &m_list;
    RoomReceipts &m_receipts;
    RoomCacheWriter &m_writes;
    std::shared_ptr<MessageChangesRepository> m_repository;
    std::function<bool()> m_isConfidential;
    QSet<QString> m_reactionsInFlight;
    AliveGuard m_alive;
};

} // namespace tavrin
