#pragma once

namespace tavrin {

class ChatDetailPage;
class ProviderContainer;

/// Puts the composer under the page: its configuration, reply and edit
/// targets come from the page, its sends go through `ChatDetailPage::send`
/// (so a refused edit keeps the composer's text), files dropped on the
/// message area reach it, and a slug change or a new edit target reaches it.
void attachChatPageComposer(ProviderContainer &container, ChatDetailPage &page);

} // namespace tavrin
