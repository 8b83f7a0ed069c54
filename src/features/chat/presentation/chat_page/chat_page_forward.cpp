#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/chat/presentation/room_providers.h"
#include "features/chat/presentation/room_view_state.h"
#include "l10n/app_localizations.h"
#include "shared/feedback/app_toast.h"

using namespace Qt::StringLiterals;

// Forwarding one message or the selection: the target comes from the forward
// sheet, the copy is made by the room, and the outcome is a toast.

namespace tavrin {

namespace {

void chatForwardReport(const QWidget *page, bool forwarded, const std::optional<QString> &error)
{
    if (forwarded) {
        AppToast::Options options;
        options.leadingIconSvg = u"assets/svgs/whatsapp_tag_icon.svg"_s;
        AppToast::show(AppLocalizations::of(page).chatMessageForwarded(), options);
        return;
    }
    AppToast::Options options;
    options.isError = true;
    AppToast::show(error.value_or(AppLocalizations::of(page).chatFailedToForwardMessage()),
                   options);
}

} // namespace

bool ChatDetailPage::canForward() const
{
    // Confidential conversations withdraw forwarding with copying.
    return !isConfidential() && !m_config.readOnly;
}

QCoro::Task<> ChatDetailPage::forwardMessage(QString messageId)
{
    return forwardSequence(QPointer<ChatDetailPage>(this), slug(),
                           QStringList{std::move(messageId)}, false);
}

QCoro::Task<> ChatDetailPage::forwardSelected()
{
    QStringList ids;
    for (const ChatMessage &m : selectedMessages())
        ids.append(m.id);
    return forwardSequence(QPointer<ChatDetailPage>(this), slug(), std::move(ids), true);
}

QCoro::Task<> ChatDetailPage::forwardSequence(QPointer<ChatDetailPage> self, QString slug,
                                              QStringList ids, bool selection)
{
    if (!self || ids.isEmpty() || !self->canForward() || !self->openForward)
        co_return;
    auto asking = self->openForward(slug);
    const std::optional<QString> target = co_await std::move(asking);
    if (!self || self->slug() != slug || !target || target->isEmpty())
        co_return;
    MessageNotifier *room = &self->room();
    MessageSelectionNotifier *chosen =
        &self->m_container.read(messageSelectionProvider(slug).notifier());
    if (selection)
        chosen->setBusy(true);
    bool forwarded = false;
    if (selection) {
        auto forwarding = room->changes().forwardMessages(ids, *target);
        forwarded = co_await std::move(forwarding);
    } else {
        auto forwarding = room->changes().forwardMessage(ids.first(), *target);
        forwarded = co_await std::move(forwarding);
    }
    if (!self || self->slug() != slug)
        co_return;
    if (selection) {
        // A forward ends the selection whatever came of it.
        chosen->setBusy(false);
        chosen->clear();
    }
    chatForwardReport(self, forwarded, forwarded ? std::nullopt : room->state().error);
}

} // namespace tavrin
