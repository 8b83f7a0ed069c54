/*
 * Puts one open room together from its parts and passes the page's direct calls on to them. The
 * parts share the list, which reaches the state through this object as its host, and the later
 * ones are handed references to the earlier ones.
 */
#include "features/chat/presentation/message_notifier.h"

#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "features/chat/domain/room_media_auto_download.h"

namespace tavrin {

// The slug is moved into m_list, so m_writes takes it from there. autoDownload is copied for
// m_catchUp and moved only into m_events, which is built after it; the other way round, catch-up
// would get an empty pointer.
MessageNotifier::MessageNotifier(Options options)
    : StateNotifier<MessageState>(MessageState{})
    , m_clock(options.clock ? *options.clock : systemClock())
    , m_list(*this, std::move(options.slug), std::move(options.viewer))
    , m_writes(options.repository, m_list.slug(), m_clock)
    , m_receipts(m_list, options.repository, m_clock)
    , m_outbox(m_list, options.repository, options.repository, m_clock)
    , m_changes(m_list, m_receipts, m_writes, options.repository, std::move(options.isConfidential))
    , m_catchUp({m_list, m_outbox, m_writes, *this},
                {options.repository, std::move(options.markCheckPending), options.autoDownload},
                m_clock, options.random ? *options.random : systemRandom())
    , m_history({m_list, m_outbox, m_catchUp}, options.repository, m_clock)
    , m_events({m_list, m_outbox, m_receipts, m_changes, m_writes}, options.repository,
               options.repository, m_clock, std::move(options.autoDownload))
{
    // Started in the body, when every part exists.
    if (options.loadOnStart)
        startRoomTask(options.repository, m_history.loadMessages());
}

MessageNotifier::~MessageNotifier()
{
    m_alive.invalidate();
}

QCoro::Task<> MessageNotifier::refresh(bool silent)
{
    return m_history.loadMessages(std::nullopt, true, silent);
}

void MessageNotifier::clearError()
{
    m_list.clearError();
}

void MessageNotifier::adoptViewer(RoomViewer viewer)
{
    m_list.adoptViewer(std::move(viewer));
}

bool MessageNotifier::knowsMessage(const QString &messageId) const
{
    return m_events.isInserting(messageId) || m_list.arrivedWhileJumped(messageId) ||
           m_list.find(messageId) != nullptr;
}

QCoro::Task<> MessageNotifier::subscribeWhileOpen(std::shared_ptr<ReverbService> reverb,
                                                  AliveToken open)
{
    // Two lives are watched: the room's own, without which no member may be touched, and the
    // page's `open`, whose end alone releases the subscription.
    const AliveToken alive = m_alive.token();
    auto subscribing = m_events.subscribeToChannel(std::move(reverb));
    (void)co_await std::move(subscribing);
    if (alive && !open)
        unsubscribeFromChannel();
}

void MessageNotifier::unsubscribeFromChannel()
{
    m_catchUp.cancelTimers();
    m_events.unsubscribe();
}

} // namespace tavrin
