#pragma once

#include "features/chat/domain/chat_message.h"

#include <QList>

#include <algorithm>
#include <compare>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>

namespace tavrin {

/// A room's messages. Reads like a QList<ChatMessage> (at, size, first,
/// last, const iteration), but its rows are shared between copies: a new
/// list that differs from the old one in a few rows costs one reference per
/// row instead of a copy of every record, and a row is copied only when it is
/// changed while another list still holds it. Changes go through the named
/// calls below, so a plain read of a list never copies a row.
class MessageList {
    using Row = std::shared_ptr<ChatMessage>;
    using Rows = QList<Row>;

public:
    using value_type = ChatMessage;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using const_reference = const ChatMessage &;
    using reference = const ChatMessage &;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = ChatMessage;
        using difference_type = qsizetype;
        using pointer = const ChatMessage *;
        using reference = const ChatMessage &;

        const_iterator() = default;
        explicit const_iterator(Rows::const_iterator at)
            : m_at(at)
        {
        }

        reference operator*() const { return **m_at; }
        pointer operator->() const { return m_at->get(); }
        reference operator[](difference_type n) const { return *m_at[n]; }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_at;
            return was;
        }
        const_iterator &operator--()
        {
            --m_at;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator was = *this;
            --m_at;
            return was;
        }
        const_iterator &operator+=(difference_type n)
        {
            m_at += n;
            return *this;
        }
        const_iterator &operator-=(difference_type n)
        {
            m_at -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b)
        {
            return a.m_at - b.m_at;
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.m_at == b.m_at; }
        friend std::strong_ordering operator<=>(const_iterator a, const_iterator b)
        {
            return (a.m_at - b.m_at) <=> 0;
        }

    private:
        Rows::const_iterator m_at;
    };
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using reverse_iterator = const_reverse_iterator;

    MessageList() = default;
    // Implicit on purpose: pages arrive as QList<ChatMessage> and are assigned
    // to the room's list as they are.
    MessageList(const QList<ChatMessage> &messages);
    MessageList(QList<ChatMessage> &&messages);
    MessageList(std::initializer_list<ChatMessage> messages);

    [[nodiscard]] qsizetype size() const { return m_rows.size(); }
    [[nodiscard]] qsizetype count() const { return m_rows.size(); }
    [[nodiscard]] qsizetype length() const { return m_rows.size(); }
    [[nodiscard]] bool isEmpty() const { return m_rows.isEmpty(); }
    [[nodiscard]] bool empty() const { return m_rows.isEmpty(); }

    [[nodiscard]] const ChatMessage &at(qsizetype i) const { return *m_rows.at(i); }
    [[nodiscard]] const ChatMessage &operator[](qsizetype i) const { return *m_rows.at(i); }
    [[nodiscard]] const ChatMessage &first() const { return *m_rows.first(); }
    [[nodiscard]] const ChatMessage &last() const { return *m_rows.last(); }
    [[nodiscard]] const ChatMessage &constFirst() const { return *m_rows.first(); }
    [[nodiscard]] const ChatMessage &constLast() const { return *m_rows.last(); }
    [[nodiscard]] const ChatMessage &front() const { return *m_rows.first(); }
    [[nodiscard]] const ChatMessage &back() const { return *m_rows.last(); }

    [[nodiscard]] const_iterator begin() const { return const_iterator(m_rows.cbegin()); }
    [[nodiscard]] const_iterator end() const { return const_iterator(m_rows.cend()); }
    [[nodiscard]] const_iterator cbegin() const { return begin(); }
    [[nodiscard]] const_iterator cend() const { return end(); }
    [[nodiscard]] const_iterator constBegin() const { return begin(); }
    [[nodiscard]] const_iterator constEnd() const { return end(); }
    [[nodiscard]] const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    [[nodiscard]] const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    [[nodiscard]] const_reverse_iterator crbegin() const { return rbegin(); }
    [[nodiscard]] const_reverse_iterator crend() const { return rend(); }

    /// Rows from `position` (at most `length` of them); they stay shared.
    [[nodiscard]] MessageList mid(qsizetype position, qsizetype length = -1) const;
    /// The rows as plain records: one copy of each (for callers that keep a QList).
    [[nodiscard]] QList<ChatMessage> toList() const;
    // Implicit for readers written against QList<ChatMessage>; it copies
    // every row, so the room's own code passes the list itself.
    operator QList<ChatMessage>() const { return toList(); }

    /// The row at `i` to change in place; copied first when another list
    /// holds it, so no other list sees the change.
    [[nodiscard]] ChatMessage &edit(qsizetype i);
    void replace(qsizetype i, ChatMessage message);
    void append(ChatMessage message);
    /// Appends the row of `other` at `i`, shared.
    void appendShared(const MessageList &other, qsizetype i);
    void prepend(ChatMessage message);
    void insert(qsizetype i, ChatMessage message);
    void removeAt(qsizetype i);
    void clear() { m_rows.clear(); }
    void reserve(qsizetype size) { m_rows.reserve(size); }
    /// Orders the rows by `less` (on the records), keeping equal ones in place.
    template <class Less>
    void stableSort(Less less)
    {
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [&less](const Row &a, const Row &b) { return less(*a, *b); });
    }
    void reverse() { std::reverse(m_rows.begin(), m_rows.end()); }
    template <class Predicate>
    qsizetype removeIf(Predicate pred)
    {
        return m_rows.removeIf([&pred](const Row &row) { return pred(std::as_const(*row)); });
    }

    /// Whether both hold the very same rows storage (nothing changed between them).
    [[nodiscard]] bool isSharedWith(const MessageList &other) const
    {
        return m_rows.constData() == other.m_rows.constData() && size() == other.size();
    }
    /// Whether row `i` of this list and row `j` of `other` are one record.
    [[nodiscard]] bool sharesRow(qsizetype i, const MessageList &other, qsizetype j) const
    {
        return m_rows.at(i) == other.m_rows.at(j);
    }

    friend bool operator==(const MessageList &a, const MessageList &b);
    friend bool operator==(const MessageList &a, const QList<ChatMessage> &b);

private:
    Rows m_rows;
};

} // namespace tavrin
