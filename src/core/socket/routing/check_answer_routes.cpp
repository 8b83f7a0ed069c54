/*
 * Binds three check-answer events to the providers that hold their results. Each public function
 * supplies its event name, log texts and target provider to one shared helper, which builds a
 * publisher and returns a one-entry event map. From then on an incoming payload goes through the
 * publisher and, if accepted, into the container's provider state.
 */
#include "core/socket/routing/check_answer_routes.h"

#include "core/socket/routing/check_answer_publisher.h"
#include "core/socket/routing/check_result_providers.h"
#include "core/state/provider_container.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using CheckResultProvider = StateProvider<std::optional<SocketCheckAnswer>>;

SocketEventMap checkAnswerBinding(ProviderContainer &container, const CheckResultProvider &target,
                                  CheckAnswerPublisher::Texts texts)
{
    // Copied first because texts is moved into the publisher below, while the name is still needed
    // as the map key.
    const QString event = texts.event;
    // Shared so that copies of the handler use one publisher and thus one generation counter. The
    // lambda keeps target by reference, which requires a provider that outlives the handler; the
    // callers below pass namespace-scope ones.
    auto publisher = std::make_shared<CheckAnswerPublisher>(
        std::move(texts), [&container, &target](SocketCheckAnswer answer) {
            // Reading from a disposed container is avoided; an answer arriving then is dropped.
            if (!container.isDisposed())
                container.read(target.notifier()).setState(std::move(answer));
        });
    return {
        {event, SocketHandler([publisher](const QJsonValue &payload) { (*publisher)(payload); })}};
}

} // namespace

SocketEventMap noteSocketEvents(ProviderContainer &container)
{
    return checkAnswerBinding(container, noteSocketCheckResultProvider,
                              {u"NoteSocket"_s, u"client-note-check"_s,
                               u"Ignoring client-note-check echo (no gate fields)"_s,
                               u"Malformed note-check reply — ignored"_s});
}

SocketEventMap coreMemoryCheckEvents(ProviderContainer &container)
{
    return checkAnswerBinding(container, coreMemorySocketCheckResultProvider,
                              {u"CoreMemorySocket"_s, u"client-core-company-memory-check"_s,
                               u"Ignoring check echo (no gate fields)"_s,
                               u"Malformed check reply — ignored"_s});
}

SocketEventMap meetingMinuteSocketEvents(ProviderContainer &container)
{
    return checkAnswerBinding(container, meetingMinuteSocketCheckResultProvider,
                              {u"MeetingMinuteSocket"_s, u"client-meeting-minute-check"_s,
                               u"Ignoring client-meeting-minute-check echo (no gate fields)"_s,
                               u"Malformed check reply — ignored"_s});
}

} // namespace tavrin
