#include "features/chat/presentation/chat_page/chat_page_buzz.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/buzz_notifier.h"
#include "features/chat/presentation/composer/buzz_recipient_panel.h"
#include "features/member/domain/conversation_roster.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/feedback/app_toast.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

void chatBuzzReport(ProviderContainer &container, QWidget *page, bool sent)
{
    const AppLocalizations &l10n = AppLocalizations::of(page);
    if (sent) {
        AppToast::show(l10n.chatBuzzSent());
        return;
    }
    const std::optional<QString> error = container.read(buzzProvider).error;
    AppToast::Options options;
    options.isError = true;
    AppToast::show(error && !error->isEmpty() ? AppLocalizationsExt::resolve_api_error(l10n, *error)
                                              : l10n.chatFailedToSendTheBuzz(),
                   options);
}

QCoro::Task<> chatBuzzDirect(ProviderContainer *container, QPointer<QWidget> page,
                             QString messageId, QString peerId)
{
    auto sending = container->read(buzzProvider.notifier()).send(messageId, QStringList{peerId});
    const bool sent = co_await std::move(sending);
    if (!page)
        co_return;
    chatBuzzReport(*container, page, sent);
}

} // namespace

void buzzChatMessage(ProviderContainer &container, QWidget *page, QString slug, QString messageId,
                     bool isPrivate, std::optional<QPoint> anchor)
{
    if (isPrivate) {
        if (const std::optional<QString> peer = container.read(directChatPeerIdProvider(slug))) {
            startDetached(
                chatBuzzDirect(&container, QPointer<QWidget>(page), std::move(messageId), *peer));
            return;
        }
    }
    const QPointer<QWidget> shown(page);
    ProviderContainer *state = &container;
    showBuzzRecipientPicker(container, anchor, page, std::move(slug), std::move(messageId),
                            [shown, state](std::optional<bool> outcome) {
                                if (shown && outcome)
                                    chatBuzzReport(*state, shown, *outcome);
                            });
}

} // namespace tavrin
