/*
 * Gives the translation port provider a default that makes a `NoMessageTranslations`, so reading
 * it yields a non-null port.
 */
#include "features/chat/presentation/message_view/message_translation_port.h"

namespace tavrin {

const Provider<std::shared_ptr<MessageTranslationPort>> messageTranslationPortProvider{
    [](Ref &) -> std::shared_ptr<MessageTranslationPort> {
        return std::make_shared<NoMessageTranslations>();
    },
    {.name = "messageTranslationPortProvider"}};

} // namespace tavrin
