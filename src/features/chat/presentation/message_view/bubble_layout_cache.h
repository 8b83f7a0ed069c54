#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/message_view/bubble_types.h"

#include <QHash>
#include <QString>

#include <list>
#include <memory>

namespace tavrin {

class BubbleLayout;

/// The laid-out rows of a session's lists, least recently used first out.
/// An entry is reused only while the message, the inputs, the width, the
/// window, the language and the theme revision are those it was built for.
/// UI thread.
class BubbleLayoutCache final {
public:
    explicit BubbleLayoutCache(int capacity = 3000);
    ~BubbleLayoutCache();

    [[nodiscard]] std::shared_ptr<const BubbleLayout> layoutFor(const ChatMessage &message,
                                                                const BubbleInputs &inputs,
                                                                const BubbleLayoutContext &context,
                                                                int width);
    [[nodiscard]] int size() const { return int(m_entries.size()); }
    /// How many layouts were built (not served from the cache).
    [[nodiscard]] quint64 builds() const { return m_builds; }
    void clear();

private:
    struct Entry;
    int m_capacity;
    quint64 m_builds = 0;
    std::list<Entry> m_order; // most recent first
    QHash<QString, std::list<Entry>::iterator> m_entries;
};

} // namespace tavrin
