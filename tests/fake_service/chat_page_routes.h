#pragma once

#include <memory>

namespace tavrin::test {

class FakeChatModel;
class FakeService;

/// The conversation page's own requests over `model`: POST
/// "/message/{id}/forward" {"slug": target} copies one message into the
/// target conversation as the caller's, marked forwarded, and answers the copy
/// as {"data": message} with 201. A message the caller cannot read, or a target
/// the caller is not in, is 404; a missing target is 422.
void installChatPageRoutes(FakeService &service, std::shared_ptr<FakeChatModel> model);

} // namespace tavrin::test
