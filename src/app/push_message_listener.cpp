/*
 * Takes a raw push payload and decides what the desktop shows for it. onMessage sends call pushes
 * to handleCall, drops payloads without an event, and shows the rest through NotificationUtils,
 * which both paths initialise on first need. Each path checks after that wait that the listener
 * still exists before touching its members.
 */
#include "app/push_message_listener.h"

#include "app/logging.h"
#include "app/push_payload.h"
#include "features/notification/domain/notification_item.h"
#include "l10n/app_localizations.h"
#include "utils/notifications/notification_utils.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The category macros' locals must not sit in a coroutine frame.
void logReceived(qsizetype keys)
{
    qCInfo(lcAppPush) << "push message received, keys:" << keys;
}

void logNotBackendPush(qsizetype keys)
{
    qCInfo(lcAppPush) << "ignored: no event in payload, not a backend push, keys:" << keys;
}

void logCallIgnored(const QString &reason)
{
    qCInfo(lcAppPush).noquote() << reason;
}

} // namespace

PushMessageListener::PushMessageListener(NotificationUtils &utils, Options options)
    : m_utils(utils)
    , m_options(std::move(options))
{
}

QCoro::Task<> PushMessageListener::ensureInitialised()
{
    if (m_initialised)
        co_return;
    // Set before the await, so a message arriving while initialisation is suspended does not start
    // a second one.
    m_initialised = true;
    auto initialising = m_utils.initialize();
    co_await std::move(initialising);
}

QCoro::Task<> PushMessageListener::onMessage(QJsonObject message)
{
    // Taken before the first suspension, while the listener is certain to exist; afterwards the
    // token can be tested without touching a member.
    const AliveToken listenerAlive = m_alive.token();
    logReceived(message.size());
    if (isCallPush(message)) {
        auto handling = handleCall(std::move(message));
        co_await std::move(handling);
        co_return;
    }
    const NotificationItem item = notificationItemFromPush(message);
    // Checked before initialising, so a foreign push does not set up the notification utilities.
    if (item.rawEvent.isEmpty()) {
        logNotBackendPush(message.size());
        co_return;
    }
    auto initialising = ensureInitialised();
    co_await std::move(initialising);
    if (!listenerAlive)
        co_return;
    const QString language = m_options.languageCode ? m_options.languageCode() : QString();
    const QString title = !item.title.isEmpty()
                              ? item.title
                              : AppLocalizations::forLanguageCode(language).authAppTitle();
    // The payload is moved away here, so the item and title have to be derived from it beforehand.
    auto showing = m_utils.showNotificationWithActions(item.subtitle, std::move(message), title,
                                                       item.avatarUrl);
    co_await std::move(showing);
}

QCoro::Task<> PushMessageListener::handleCall(QJsonObject message)
{
    const AliveToken listenerAlive = m_alive.token();
    auto initialising = ensureInitialised();
    co_await std::move(initialising);
    if (!listenerAlive)
        co_return;
    // Without a callback the application counts as being in the background.
    const bool foreground = m_options.appInForeground && m_options.appInForeground();
    const QString language = m_options.languageCode ? m_options.languageCode() : QString();
    CallPushAction action = decideCallPush(message, foreground, language);
    if (const auto *ignore = std::get_if<IgnoreCallPush>(&action)) {
        logCallIgnored(ignore->reason);
        co_return;
    }
    if (const auto *cancel = std::get_if<CancelCallNotification>(&action)) {
        m_utils.cancelForPushId(cancel->notificationId);
        co_return;
    }
    // The two other outcomes have returned above. An alternative added to the variant must be
    // handled before this line, or std::get throws.
    auto &show = std::get<ShowCallNotification>(action);
    auto showing = m_utils.showNotificationWithActions(
        std::move(show.body), std::move(show.payload), std::move(show.title));
    co_await std::move(showing);
}

} // namespace tavrin
