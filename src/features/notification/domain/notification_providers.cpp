/*
 * Wires the notification area together: the list hands arrivals to the pop-up, and the pop-up
 * marks items read through the list. Each of the two looks the other up inside a callback rather
 * than while it is created, so creating one does not itself require the other. The filter and the
 * settings are built on the session's preferences. The sound, the centre flag, the ports and the
 * service origin start with neutral defaults, while the repository has none and has to be
 * overridden.
 */
#include "features/notification/domain/notification_providers.h"

#include "core/state/required_override.h"
#include "features/auth/domain/session_environment.h"

using namespace Qt::StringLiterals;

namespace tavrin {

const Provider<std::shared_ptr<NotificationRepository>> notificationRepositoryProvider{
    mustBeOverridden<std::shared_ptr<NotificationRepository>>("notificationRepositoryProvider")};

const NotifierProvider<NotificationFilterNotifier> notificationFilterProvider{
    [](Ref &ref) {
        return std::make_unique<NotificationFilterNotifier>(ref.watch(sessionPrefsProvider));
    },
    {.name = "notificationFilterProvider"}};

const NotifierProvider<NotificationSettingsNotifier> notificationSettingsProvider{
    [](Ref &ref) {
        return std::make_unique<NotificationSettingsNotifier>(ref.watch(sessionPrefsProvider));
    },
    {.name = "notificationSettingsProvider"}};

const Provider<std::function<void()>> notificationSoundProvider{
    [](Ref &) { return std::function<void()>(); }, {.name = "notificationSoundProvider"}};

const Provider<bool> notificationCentreShownProvider{[](Ref &) { return false; },
                                                     {.name = "notificationCentreShownProvider"}};

const NotifierProvider<NotificationListNotifier> notificationListProvider{
    [](Ref &ref) {
        // The callbacks hold their own copy of `ref`, since they are kept after this function
        // returns, and they read at call time, so a call gets the repository and filter current at
        // that moment.
        return std::make_unique<NotificationListNotifier>(
            [ref]() mutable { return ref.read(notificationRepositoryProvider); },
            [ref]() mutable { return ref.read(notificationFilterProvider); },
            [ref](const NotificationItem &item) mutable {
                ref.read(notificationPopupProvider.notifier()).push(item);
            });
    },
    {.name = "notificationListProvider"}};

const Provider<int> notificationUnreadCountProvider{
    [](Ref &ref) { return ref.watch(notificationListProvider).unreadCount; },
    {.name = "notificationUnreadCountProvider"}};

const NotifierProvider<NotificationPopupNotifier> notificationPopupProvider{
    [](Ref &ref) {
        return std::make_unique<NotificationPopupNotifier>(
            [ref](QString id) mutable -> QCoro::Task<> {
                return ref.read(notificationListProvider.notifier()).markAsRead(std::move(id));
            },
            [ref]() mutable {
                // The default sound provider yields an empty function, and calling an empty
                // std::function throws, hence the test before playing.
                if (const std::function<void()> play = ref.read(notificationSoundProvider))
                    play();
            },
            ref.container().clock());
    },
    {.name = "notificationPopupProvider"}};

// `ref` is taken by value here, unlike in the other providers, because a coroutine may resume
// after its caller has returned and a reference could then dangle. The local shared_ptr likewise
// keeps the repository alive until the fetch completes.
const FutureProvider<QList<NotificationEvent>> notificationAvailableEventsProvider{
    [](Ref ref) -> QCoro::Task<Result<QList<NotificationEvent>>> {
        std::shared_ptr<NotificationRepository> repository =
            ref.read(notificationRepositoryProvider);
        auto fetch = repository->getAvailableEvents();
        co_return co_await std::move(fetch);
    },
    {.name = "notificationAvailableEventsProvider"}};

const StateProvider<std::optional<PendingCalendarEvent>> pendingCalendarEventProvider{
    [](Ref &) { return std::optional<PendingCalendarEvent>(); },
    {.name = "pendingCalendarEventProvider"}};

const Provider<NotificationPorts> notificationPortsProvider{
    [](Ref &) { return NotificationPorts{}; }, {.name = "notificationPortsProvider"}};

// An empty QUrl is not valid, so with this default as the origin invitationLinkUse never answers
// `open`: a well-formed https link gets `askFirst`.
const Provider<QUrl> notificationServiceOriginProvider{
    [](Ref &) { return QUrl(); }, {.name = "notificationServiceOriginProvider"}};

} // namespace tavrin
