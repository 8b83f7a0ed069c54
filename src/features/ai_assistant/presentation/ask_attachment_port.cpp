/*
 * Unless overridden, the provider yields an empty std::function, so a reader must test it before
 * calling it.
 */
#include "features/ai_assistant/presentation/ask_attachment_port.h"

namespace tavrin::ai_assistant {

const Provider<AskAttachmentViewsFactory> askAttachmentViewsFactoryProvider{
    [](Ref &) { return AskAttachmentViewsFactory(); },
    ProviderOptions{.name = "askAttachmentViewsFactoryProvider"}};

} // namespace tavrin::ai_assistant

#include "moc_ask_attachment_port.cpp"
