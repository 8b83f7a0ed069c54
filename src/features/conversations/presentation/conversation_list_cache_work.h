#pragma once

#include "features/chat/domain/chat_repositories.h"

#include <QCoroTask>

#include <memory>

namespace tavrin {

/// Cache work a list hands off keeps the repository, and through it the
/// stores, until it is done: the session may end meanwhile.
template <class T>
QCoro::Task<>
conversationListTaskHoldingRepository(std::shared_ptr<ConversationRepository> repository,
                                      QCoro::Task<T> task)
{
    (void)co_await std::move(task);
    repository.reset();
}

} // namespace tavrin
