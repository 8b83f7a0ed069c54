/*
 * Switches a conversation into confidential mode and remembers, for the session, which slugs were
 * switched on. The sheet's notifier calls the activator, which sends the request through the use
 * case and adds the slug to a shared set when it succeeds. The per-slug confidentiality provider
 * is derived from that set, so it follows a successful activation. Both coroutines hold what they
 * need in local variables and check an alive token after waiting, since their owners may be gone
 * by then.
 */
#include "features/member/domain/confidentiality_activation.h"

#include "core/state/provider_container.h"
#include "features/chat/domain/conversation_use_cases.h"

using namespace Qt::StringLiterals;

namespace tavrin {

ConfidentialityActivator::~ConfidentialityActivator() = default;

namespace {

/// The service's request; a success joins the session's set.
class ServiceConfidentialityActivator final : public ConfidentialityActivator {
public:
    // The container is not owned; its pointer may be followed only while the token says it is
    // alive.
    ServiceConfidentialityActivator(std::shared_ptr<ActivateConfidentialityUseCase> useCase,
                                    ProviderContainer *container, AliveToken containerAlive)
        : m_useCase(std::move(useCase))
        , m_container(container)
        , m_containerAlive(std::move(containerAlive))
    {
    }

    QCoro::Task<VoidResult> activate(QString slug) override
    {
        // The token is tested first, because reading the set goes through the container. A slug
        // found there succeeds without a request.
        if (m_containerAlive && m_container->read(memberConfidentialSlugsProvider).contains(slug))
            co_return VoidResult::success();
        // Held by value: the activator may go with its container meanwhile.
        std::shared_ptr<ActivateConfidentialityUseCase> useCase = m_useCase;
        // Copied into the frame for the same reason, so nothing after the wait reads a member of
        // this object.
        ProviderContainer *container = m_container;
        const AliveToken sessionAlive = m_containerAlive;
        auto request = useCase->call(slug);
        VoidResult answer = co_await std::move(request);
        // If the container is gone, the set is left alone but the caller still receives the
        // service's answer.
        if (sessionAlive && answer.isSuccess())
            container->read(memberConfidentialSlugsProvider.notifier())
                .update([slug](QSet<QString> set) {
                    set.insert(slug);
                    return set;
                });
        co_return answer;
    }

private:
    std::shared_ptr<ActivateConfidentialityUseCase> m_useCase;
    ProviderContainer *m_container;
    AliveToken m_containerAlive;
};

} // namespace

const Provider<std::shared_ptr<ConfidentialityActivator>> confidentialityActivatorProvider{
    [](Ref &ref) -> std::shared_ptr<ConfidentialityActivator> {
        return std::make_shared<ServiceConfidentialityActivator>(
            ref.watch(activateConfidentialityUseCaseProvider), &ref.container(), ref.aliveToken());
    }};

const StateProvider<QSet<QString>> memberConfidentialSlugsProvider{
    [](Ref &) { return QSet<QString>(); },
    ProviderOptions{.name = "memberConfidentialSlugsProvider"}};

const Provider<bool>::family<QString> memberConversationConfidentialProvider{
    [](Ref &ref, const QString &slug) {
        // Watches the whole set but yields only this slug's yes or no.
        return ref.watch(memberConfidentialSlugsProvider).contains(slug);
    },
    ProviderOptions{.autoDispose = true, .name = "memberConversationConfidentialProvider"}};

// Stays false until it is overridden, so no protection is claimed that has not been established.
const Provider<bool> screenCaptureBlockedProvider{[](Ref &) { return false; }};

ConfidentialityActivationNotifier::ConfidentialityActivationNotifier(
    std::shared_ptr<ConfidentialityActivator> activator, QString slug)
    : StateNotifier(ConfidentialityActivationState{})
    , m_activator(std::move(activator))
    , m_slug(std::move(slug))
{
}

ConfidentialityActivationNotifier::~ConfidentialityActivationNotifier() = default;

QCoro::Task<> ConfidentialityActivationNotifier::activate()
{
    // A second call during a running activation returns without sending anything and leaves the
    // state as it is.
    if (state().activating)
        co_return;
    const AliveToken activationAlive = m_alive.token();
    setState(ConfidentialityActivationState{true, std::nullopt});
    // Holds the activator for the length of the call, even if this notifier and its own pointer
    // are destroyed meanwhile.
    std::shared_ptr<ConfidentialityActivator> activator = m_activator;
    auto request = activator->activate(m_slug);
    const VoidResult answer = co_await std::move(request);
    // Setting the state of a destroyed notifier would be invalid, so the answer is dropped here.
    if (!activationAlive)
        co_return;
    if (const Failure *failure = answer.failure())
        setState(ConfidentialityActivationState{false, failure->message});
    else
        setState(ConfidentialityActivationState{});
}

const NotifierProviderFamily<ConfidentialityActivationNotifier, QString>
    confidentialityActivationProvider{
        [](Ref &ref, const QString &slug) {
            // The notifier keeps the activator found here for its whole life; activate() does not
            // look it up again.
            return std::make_unique<ConfidentialityActivationNotifier>(
                ref.read(confidentialityActivatorProvider), slug);
        },
        ProviderOptions{.autoDispose = true, .name = "confidentialityActivationProvider"}};

const StateProvider<int>::family<QString> confidentialityIntroStepProvider{
    [](Ref &, const QString &) { return 0; },
    ProviderOptions{.autoDispose = true, .name = "confidentialityIntroStepProvider"}};

} // namespace tavrin
