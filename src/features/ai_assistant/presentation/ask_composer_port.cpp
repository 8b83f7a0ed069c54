/*
 * Gives the composer provider an empty std::function as its default, so callers must test the
 * factory before calling it.
 */
#include "features/ai_assistant/presentation/ask_composer_port.h"

namespace tavrin::ai_assistant {

const Provider<AskComposerFactory> askComposerFactoryProvider{
    [](Ref &) { return AskComposerFactory(); },
    ProviderOptions{.name = "askComposerFactoryProvider"}};

} // namespace tavrin::ai_assistant

#include "moc_ask_composer_port.cpp"
