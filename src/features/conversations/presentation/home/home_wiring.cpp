/*
 * Connects the conversation lists to features that know only abstract interfaces or other
 * providers. Member code asks for a personal chat, an activation or a confidential flag, and the
 * overrides here route each request to the list notifiers and confidentiality providers. A
 * separate bridge copies the active conversation into the lists' own active slug. The adapters
 * keep a reference to the container, which must outlive them.
 */
#include "features/conversations/presentation/home/home_wiring.h"

#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/member/domain/confidentiality_activation.h"
#include "features/member/domain/personal_chat_creator.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

class ListsPersonalChatCreator final : public PersonalChatCreator {
public:
    explicit ListsPersonalChatCreator(ProviderContainer &container)
        : m_container(container)
    {
    }

    // Creates the chat through the company's chat list and reports either an error code or the new
    // slug. An empty company id ends at once with an error, before a list is looked up.
    QCoro::Task<PersonalChatOutcome> createPersonalChat(QString companyId, QString memberId,
                                                        QString memberName) override
    {
        if (companyId.isEmpty())
            co_return PersonalChatOutcome{u"chat_list_not_available"_s, std::nullopt};
        const ConversationListKey key{companyId, ConversationListType::Chat};
        ConversationListNotifier &list = m_container.read(conversationListProvider(key).notifier());
        // The list is held by reference across the await, and its notifier may be disposed
        // meanwhile. The token is taken beforehand to tell whether the reference can still be
        // used.
        const AliveToken listAlive = list.aliveToken();
        auto creating =
            list.createConversation(false, false, std::move(memberName),
                                    QStringList{std::move(memberId)}, ConversationType::Private);
        const ConversationCreation created = co_await std::move(creating);
        if (!listAlive)
            co_return PersonalChatOutcome{u"chat_list_not_available"_s, std::nullopt};
        // The list reloads only after a clean creation with a slug. The reload's own result is not
        // examined, so it does not turn a created chat into a failure.
        if (created.slug && !created.error) {
            auto reload = list.loadConversations(true);
            co_await std::move(reload);
        }
        // Built from the local result alone, so the list is not touched again after the reload.
        co_return PersonalChatOutcome{created.error, created.slug};
    }

private:
    ProviderContainer &m_container;
};

class ListsConfidentialityActivator final : public ConfidentialityActivator {
public:
    explicit ListsConfidentialityActivator(ProviderContainer &container)
        : m_container(container)
    {
    }

    // The slug is moved into the notifier's task, and the server's result is passed on unchanged.
    QCoro::Task<VoidResult> activate(QString slug) override
    {
        auto activating = m_container.read(conversationConfidentialityProvider.notifier())
                              .activateOnServer(std::move(slug));
        co_return co_await std::move(activating);
    }

private:
    ProviderContainer &m_container;
};

} // namespace

// The two adapters are built from the container of the Ref that reads them, so each container gets
// its own.
std::vector<Override> conversationListMemberOverrides()
{
    std::vector<Override> overrides;
    overrides.push_back(personalChatCreatorProvider.overrideWith([](Ref &ref) {
        return std::shared_ptr<PersonalChatCreator>(
            std::make_shared<ListsPersonalChatCreator>(ref.container()));
    }));
    overrides.push_back(confidentialityActivatorProvider.overrideWith([](Ref &ref) {
        return std::shared_ptr<ConfidentialityActivator>(
            std::make_shared<ListsConfidentialityActivator>(ref.container()));
    }));
    overrides.push_back(
        memberConversationConfidentialProvider.overrideWith([](Ref &ref, const QString &slug) {
            // Watched rather than read, so the member feature's flag is worked out again when the
            // lists' flag changes.
            return ref.watch(isConversationConfidentialProvider(slug));
        }));
    return overrides;
}

// Exists for its side effect: its value is a null pointer, and nothing is copied until someone
// reads it.
const Provider<std::shared_ptr<void>> conversationListActiveSlugBridgeProvider{
    [](Ref &ref) {
        ProviderContainer *container = &ref.container();
        // The first copy covers a conversation that was active before the bridge was read; the
        // listener handles the changes after that. An absent slug is passed on too, which clears
        // the lists' value.
        container->read(conversationListActiveSlugProvider.notifier())
            .setState(container->read(activeConversationProvider));
        ref.listen(activeConversationProvider, [container](const std::optional<QString> &slug) {
            container->read(conversationListActiveSlugProvider.notifier()).setState(slug);
        });
        return std::shared_ptr<void>();
    },
    {.name = "conversationListActiveSlugBridgeProvider"}};

} // namespace tavrin
