/*
 * Fills, slices and edits a list of messages held as shared pointers, so copies and slices of a
 * list share their records. Adding or replacing a row makes a new record, while edit writes into
 * an existing one after making sure that no other list holds it. In-place changes have to go
 * through edit, or copies of the list would change too.
 */
#include "features/chat/domain/message_list.h"

#include <utility>

namespace tavrin {

MessageList::MessageList(const QList<ChatMessage> &messages)
{
    m_rows.reserve(messages.size());
    for (const ChatMessage &m : messages)
        m_rows.append(std::make_shared<ChatMessage>(m));
}

MessageList::MessageList(QList<ChatMessage> &&messages)
{
    m_rows.reserve(messages.size());
    // Records can be moved out only while this list is the sole owner of its storage. With shared
    // storage a non-const loop would first detach it and copy the records one extra time.
    if (messages.isDetached()) {
        for (ChatMessage &m : messages)
            m_rows.append(std::make_shared<ChatMessage>(std::move(m)));
    } else {
        for (const ChatMessage &m : std::as_const(messages))
            m_rows.append(std::make_shared<ChatMessage>(m));
    }
    messages.clear();
}

MessageList::MessageList(std::initializer_list<ChatMessage> messages)
{
    m_rows.reserve(qsizetype(messages.size()));
    for (const ChatMessage &m : messages)
        m_rows.append(std::make_shared<ChatMessage>(m));
}

MessageList MessageList::mid(qsizetype position, qsizetype length) const
{
    MessageList out;
    out.m_rows = m_rows.mid(position, length);
    return out;
}

QList<ChatMessage> MessageList::toList() const
{
    QList<ChatMessage> out;
    out.reserve(m_rows.size());
    for (const Row &row : m_rows)
        out.append(*row);
    return out;
}

ChatMessage &MessageList::edit(qsizetype i)
{
    // Non-const [] detaches a shared outer list, which copies the pointers and raises their
    // counts. Counting before that would give 1 for a row seen by two lists, and the write would
    // reach both.
    Row &row = m_rows[i]; // the list's own storage first, then the record
    if (row.use_count() > 1)
        row = std::make_shared<ChatMessage>(std::as_const(*row));
    return *row;
}

void MessageList::replace(qsizetype i, ChatMessage message)
{
    m_rows[i] = std::make_shared<ChatMessage>(std::move(message));
}

void MessageList::append(ChatMessage message)
{
    m_rows.append(std::make_shared<ChatMessage>(std::move(message)));
}

void MessageList::appendShared(const MessageList &other, qsizetype i)
{
    m_rows.append(other.m_rows.at(i));
}

void MessageList::prepend(ChatMessage message)
{
    m_rows.prepend(std::make_shared<ChatMessage>(std::move(message)));
}

void MessageList::insert(qsizetype i, ChatMessage message)
{
    m_rows.insert(i, std::make_shared<ChatMessage>(std::move(message)));
}

void MessageList::removeAt(qsizetype i)
{
    m_rows.removeAt(i);
}

bool operator==(const MessageList &a, const MessageList &b)
{
    if (a.m_rows.size() != b.m_rows.size())
        return false;
    for (qsizetype i = 0; i < a.m_rows.size(); ++i) {
        const auto &x = a.m_rows.at(i);
        const auto &y = b.m_rows.at(i);
        // Pointers are compared first: a row shared by both lists is equal without looking at its
        // fields.
        if (x != y && *x != *y)
            return false;
    }
    return true;
}

bool operator==(const MessageList &a, const QList<ChatMessage> &b)
{
    if (a.m_rows.size() != b.size())
        return false;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (*a.m_rows.at(i) != b.at(i))
            return false;
    }
    return true;
}

} // namespace tavrin
