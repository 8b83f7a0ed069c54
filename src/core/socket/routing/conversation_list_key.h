#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace tavrin {

/// The three conversation lists of a company.
enum class ConversationListType : quint8 { Chat, Client, Report };

/// "chat", "client", "report": the name cached rows and cursors are stored under.
[[nodiscard]] QString conversationListTypeName(ConversationListType type);

/// One conversation list: the client list always has the empty company id.
struct ConversationListKey {
    QString companyId;
    ConversationListType type = ConversationListType::Chat;

    bool operator==(const ConversationListKey &) const = default;
};

[[nodiscard]] inline size_t qHash(const ConversationListKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.companyId, static_cast<quint8>(key.type));
}

/// The key of `type`'s list for a company: the client list always (with the
/// empty company id); the chat and report lists only with a non-empty company id.
[[nodiscard]] std::optional<ConversationListKey>
conversationListKeyOrNull(const std::optional<QString> &companyId, ConversationListType type);

inline constexpr ConversationListType kConversationListTypes[]{
    ConversationListType::Chat, ConversationListType::Client, ConversationListType::Report};

} // namespace tavrin
