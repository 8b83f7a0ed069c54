/*
 * Supplies the default value of the personal chat provider: a creator that completes each request
 * at once with the error "chat_list_not_available" and no slug, so a caller can await it like any
 * other creator.
 */
#include "features/member/domain/personal_chat_creator.h"

using namespace Qt::StringLiterals;

namespace tavrin {

PersonalChatCreator::~PersonalChatCreator() = default;

namespace {

class NoChatListPersonalChatCreator final : public PersonalChatCreator {
public:
    QCoro::Task<PersonalChatOutcome> createPersonalChat(QString, QString, QString) override
    {
        co_return PersonalChatOutcome{u"chat_list_not_available"_s, std::nullopt};
    }
};

} // namespace

const Provider<std::shared_ptr<PersonalChatCreator>> personalChatCreatorProvider{
    [](Ref &) -> std::shared_ptr<PersonalChatCreator> {
        return std::make_shared<NoChatListPersonalChatCreator>();
    }};

} // namespace tavrin
