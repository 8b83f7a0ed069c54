#pragma once

#include "core/socket/socket_check_result.h"
#include "core/state/state_provider.h"

#include <QString>

#include <optional>

namespace tavrin {

// Where the socket routers publish the check answers of the lists that run
// the socket leg of their check; each list (and its coordinator) listens to
// its own. These live here until the owning features exist; they hold the
// latest answer, or nothing before the first.

inline const StateProvider<std::optional<SocketCheckAnswer>> noteSocketCheckResultProvider{
    [](Ref &) { return std::optional<SocketCheckAnswer>(); },
    {.name = "noteSocketCheckResultProvider"}};

inline const StateProvider<std::optional<SocketCheckAnswer>> coreMemorySocketCheckResultProvider{
    [](Ref &) { return std::optional<SocketCheckAnswer>(); },
    {.name = "coreMemorySocketCheckResultProvider"}};

inline const StateProvider<std::optional<SocketCheckAnswer>> meetingMinuteSocketCheckResultProvider{
    [](Ref &) { return std::optional<SocketCheckAnswer>(); },
    {.name = "meetingMinuteSocketCheckResultProvider"}};

inline const StateProvider<std::optional<SocketCheckAnswer>> collectionSocketCheckResultProvider{
    [](Ref &) { return std::optional<SocketCheckAnswer>(); },
    {.name = "collectionSocketCheckResultProvider"}};

/// The answer to the open collection's check of its conversations.
struct CollectionConversationsCheckAnswer {
    QString collectionId;
    quint64 gen = 0;
    SocketCheckResult result;

    bool operator==(const CollectionConversationsCheckAnswer &) const = default;
};

inline const StateProvider<std::optional<CollectionConversationsCheckAnswer>>
    collectionConversationsSocketCheckResultProvider{
        [](Ref &) { return std::optional<CollectionConversationsCheckAnswer>(); },
        {.name = "collectionConversationsSocketCheckResultProvider"}};

} // namespace tavrin
