/*
 * Decides when a body's address is looked up and holds the result per message. Showing a bubble
 * starts a timer; when it fires, the entry turns ready and starts watching the address, and the
 * value that arrives is stored and reported. The hash holds shared entries and the watch callbacks
 * only weak ones, so an answer for a cleared or edited message finds no entry.
 */
#include "features/chat/presentation/message_view/bubble_link_previews.h"

#include "core/state/async_value.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/domain/link_previews.h"
#include "features/chat/presentation/message_view/bubble_text_actions.h"

namespace tavrin {

BubbleLinkPreviews::BubbleLinkPreviews(Clock &clock, Watch watch,
                                       std::function<void(const QString &)> changed)
    : m_clock(clock)
    , m_watch(std::move(watch))
    , m_changed(std::move(changed))
{
}

BubbleLinkPreviews::~BubbleLinkPreviews() = default;

void BubbleLinkPreviews::shown(const QString &messageId, const QString &body)
{
    // Inserts a null entry for an unknown message; it is filled further down, as is one that an
    // edit has just reset.
    std::shared_ptr<Entry> &entry = m_entries[messageId];
    if (entry && entry->body != body) {
        // An edited body: its old address and preview go with it.
        const bool hadPreview = entry->preview.has_value();
        entry.reset();
        if (hadPreview && m_changed)
            m_changed(messageId);
    }
    if (!entry) {
        entry = std::make_shared<Entry>();
        entry->body = body;
        entry->address = previewAddressOf(body);
    }
    // Repeated calls for a visible bubble don't restart a running delay. One cancelled by hidden()
    // starts again from the full time.
    if (!entry->address || entry->ready || entry->delay.isActive())
        return;
    entry->delay = m_clock.startTimer(kDelay, [this, messageId] { becomeReady(messageId); });
}

void BubbleLinkPreviews::hidden(const QString &messageId)
{
    const auto it = m_entries.constFind(messageId);
    if (it != m_entries.constEnd() && !(*it)->ready)
        (*it)->delay.cancel();
}

void BubbleLinkPreviews::clear()
{
    m_entries.clear();
}

void BubbleLinkPreviews::becomeReady(const QString &messageId)
{
    const std::shared_ptr<Entry> entry = m_entries.value(messageId);
    if (!entry || entry->ready || !entry->address)
        return;
    // Set before watching: the watch may deliver a value during the call, and previewFor() returns
    // nothing until the entry is ready.
    entry->ready = true;
    if (m_watch) {
        // The entry owns the watch and the watch may own this callback; a shared pointer here
        // would keep both alive for good.
        const std::weak_ptr<Entry> weak = entry;
        entry->watching =
            m_watch(*entry->address, [this, weak, messageId](std::optional<LinkPreview> preview) {
                const std::shared_ptr<Entry> live = weak.lock();
                if (!live || live->preview == preview)
                    return;
                live->preview = std::move(preview);
                if (m_changed)
                    m_changed(messageId);
            });
    }
    if (m_changed)
        m_changed(messageId);
}

std::optional<QString> BubbleLinkPreviews::addressOf(const QString &messageId) const
{
    const std::shared_ptr<Entry> entry = m_entries.value(messageId);
    return entry ? entry->address : std::nullopt;
}

bool BubbleLinkPreviews::isReady(const QString &messageId) const
{
    const std::shared_ptr<Entry> entry = m_entries.value(messageId);
    return entry && entry->ready;
}

std::optional<LinkPreview> BubbleLinkPreviews::previewFor(const QString &messageId) const
{
    const std::shared_ptr<Entry> entry = m_entries.value(messageId);
    if (!entry || !entry->ready || !entry->preview || !entry->preview->hasContent())
        return std::nullopt;
    return entry->preview;
}

BubbleLinkPreviews::Watch BubbleLinkPreviews::containerWatch(ProviderContainer &container)
{
    // Only a pointer is captured, so the container must outlive the returned function.
    ProviderContainer *owner = &container;
    return [owner](
               const QString &address,
               std::function<void(std::optional<LinkPreview>)> onValue) -> std::shared_ptr<void> {
        return std::make_shared<Subscription>(owner->listen(
            linkPreviewProvider(address),
            [onValue = std::move(onValue)](const AsyncValue<std::optional<LinkPreview>> &value) {
                const std::optional<LinkPreview> *preview = value.value();
                onValue(preview ? *preview : std::nullopt);
            },
            FireImmediately::Yes));
    };
}

} // namespace tavrin
