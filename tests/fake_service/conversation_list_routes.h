#pragma once

#include "fake_service/fake_service.h"

#include <memory>

namespace tavrin::test {

class FakeChatModel;

/// The private events the service pushes after a conversation changes through
/// the chat routes, on "private-App.Models.User.{id}": "NewConversation"
/// {"data": conversation} to every member after a creation,
/// "ConversationModified" {"data": conversation} to every member after an
/// update, and "ConversationArchived" / "ConversationUnarchived" {"id",
/// "slug"} to the user who archived or restored it. Pushed after the answer.
void installConversationListEvents(FakeService &service, std::shared_ptr<FakeChatModel> model);

} // namespace tavrin::test
