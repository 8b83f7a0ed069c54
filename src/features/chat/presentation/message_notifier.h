#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/chat/presentation/message_state.h"
#include "features/chat/presentation/room_cache_writer.h"
#include "features/chat/presentation/room_catch_up.h"
#include "features/chat/presentation/room_changes.h"
#include "features/chat/presentation/room_events.h"
#include "features/chat/presentation/room_history.h"
#include "features/chat/presentation/room_list.h"
#include "features/chat/presentation/room_outbox.h"
#include "features/chat/presentation/room_receipts.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tavrin {

class Clock;
class RandomSource;
class ReverbService;
class RoomMediaAutoDownload;

/// One open conversation kept live, as the page sees it: one state, and the
/// parts that change it. Its history is painted from the device at once and
/// paged (history()), caught up with the service by check and sync, socket
/// first and HTTP after 5 s (catchUp()), sent to with optimistic bubbles backed
/// by the outbox (outbox()), changed by the viewer (changes()), read
/// (receipts()) and fed by the room channel's events (events()). UI thread;
/// every wait is on the injected clock and every step after a wait checks that
/// its part lives.
class MessageNotifier final
    : public StateNotifier<MessageState>
    , private RoomStateHost
    , private RoomCatchUp::Host {
public:
    using SendOptions = RoomOutbox::SendOptions;

    struct Options {
        std::shared_ptr<MessageRepository> repository;
        QString slug;
        RoomViewer viewer;
        /// Records this room as the asker of the last socket check.
        std::function<void(const QString &)> markCheckPending;
        /// Must outlive the notifier.
        Clock *clock = nullptr;
        /// The catch-up retries' jitter; must outlive the notifier.
        RandomSource *random = nullptr;
        /// Starts loading page 1 at once (the program's rooms do).
        bool loadOnStart = true;
        /// Takes the media of caught-up and live messages; none: nothing is
        /// downloaded automatically.
        std::shared_ptr<RoomMediaAutoDownload> autoDownload;
        /// Whether the conversation is confidential now: nothing is forwarded
        /// out of it, whatever a screen offers. None: it never is.
        std::function<bool()> isConfidential;
    };

    explicit MessageNotifier(Options options);
    ~MessageNotifier() override;

    [[nodiscard]] const QString &slug() const { return m_list.slug(); }

    [[nodiscard]] RoomHistory &history() { return m_history; }
    [[nodiscard]] RoomCatchUp &catchUp() { return m_catchUp; }
    [[nodiscard]] RoomOutbox &outbox() { return m_outbox; }
    [[nodiscard]] RoomChanges &changes() { return m_changes; }
    [[nodiscard]] RoomReceipts &receipts() { return m_receipts; }
    [[nodiscard]] RoomEvents &events() { return m_events; }
    /// Live changes on their way to the device (for tests and benches).
    [[nodiscard]] const RoomCacheWriter &cacheWrites() const { return m_writes; }

    void clearError();
    /// The session's user as it is now. A room opened before its session
    /// knew its user (a restored session that read it again) takes it and
    /// tells the user's own messages again; a known user keeps the room.
    void adoptViewer(RoomViewer viewer);
    /// Shown, counted while jumped, or on its way in.
    [[nodiscard]] bool knowsMessage(const QString &messageId) const;

    /// Subscribes the room channel, and releases the subscription when it
    /// lands after `open` ended (the conversation was left meanwhile). The
    /// wait is guarded by the room's own life too: a session torn down
    /// meanwhile touches nothing.
    [[nodiscard]] QCoro::Task<> subscribeWhileOpen(std::shared_ptr<ReverbService> reverb,
                                                   AliveToken open);
    /// Leaves the room channel; no catch-up retry or next pass starts.
    void unsubscribeFromChannel();

private:
    // RoomStateHost
    [[nodiscard]] const MessageState &roomState() const override { return state(); }
    void setRoomState(MessageState next) override { setState(std::move(next)); }
    void updateRoomState(const std::function<void(MessageState &)> &change) override
    {
        updateState(change);
    }
    // RoomCatchUp::Host
    [[nodiscard]] QCoro::Task<> refresh(bool silent) override;
    bool takeRefreshAsked() override { return m_history.takeRefreshAsked(); }

    Clock &m_clock;
    // Each part is declared after the parts it leans on, so it goes first.
    RoomList m_list;
    RoomCacheWriter m_writes;
    RoomReceipts m_receipts;
    RoomOutbox m_outbox;
    RoomChanges m_changes;
    RoomCatchUp m_catchUp;
    RoomHistory m_history;
    RoomEvents m_events;
    AliveGuard m_alive;
};

} // namespace tavrin
