/*
 * Keeps finished layouts in a list ordered by last use, with a hash from message id to list
 * position, so a message has at most one layout here. A lookup compares what the stored layout was
 * built from: a match moves it to the front, a mismatch drops it and builds afresh. Past the
 * capacity, entries fall off the back.
 */
#include "features/chat/presentation/message_view/bubble_layout_cache.h"

#include "features/chat/presentation/message_view/bubble_layout.h"
#include "shared/theme/theme_controller.h"

namespace tavrin {

struct BubbleLayoutCache::Entry {
    QString key;
    ChatMessage message;
    BubbleInputs inputs;
    int width = 0;
    QSize window;
    const AppLocalizations *texts = nullptr;
    quint64 themeRevision = 0;
    QString viewerId;
    QString zoneId;
    /// Day labels of system lines change with the date.
    qint64 day = 0;
    std::shared_ptr<const BubbleLayout> layout;
};

BubbleLayoutCache::BubbleLayoutCache(int capacity)
    : m_capacity(std::max(1, capacity))
{
}

BubbleLayoutCache::~BubbleLayoutCache() = default;

void BubbleLayoutCache::clear()
{
    m_entries.clear();
    m_order.clear();
}

std::shared_ptr<const BubbleLayout> BubbleLayoutCache::layoutFor(const ChatMessage &message,
                                                                 const BubbleInputs &inputs,
                                                                 const BubbleLayoutContext &context,
                                                                 int width)
{
    const quint64 revision = theme().revision();
    const QString zoneId = QString::fromLatin1(context.zone.id());
    const auto it = m_entries.find(message.id);
    if (it != m_entries.end()) {
        Entry &e = **it;
        if (e.width == width && e.window == context.window && e.texts == context.texts &&
            e.themeRevision == revision && e.viewerId == context.viewerId && e.zoneId == zoneId &&
            e.inputs == inputs && e.message == message) {
            // Splicing moves the node without copying it, and the iterator kept in the hash stays
            // valid.
            m_order.splice(m_order.begin(), m_order, *it);
            return e.layout;
        }
        // The list node goes first, because its iterator is read from the hash entry that the next
        // line removes.
        m_order.erase(*it);
        m_entries.erase(it);
    }
    ++m_builds;
    auto layout = BubbleLayout::build(message, inputs, context, width);
    m_order.push_front(Entry{message.id, message, inputs, width, context.window, context.texts,
                             revision, context.viewerId, zoneId, 0, layout});
    m_entries.insert(message.id, m_order.begin());
    // The capacity is at least 1, so this loop never drops the entry just put in front.
    while (int(m_order.size()) > m_capacity) {
        m_entries.remove(m_order.back().key);
        m_order.pop_back();
    }
    return layout;
}

} // namespace tavrin
