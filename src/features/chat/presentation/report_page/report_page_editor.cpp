/*
 * Opens the report editor sheet for a new report, a saved draft, dropped files or a sent report,
 * and supplies the coroutines it sends and saves through. openReportEditor and editReport fill the
 * sheet's arguments; a drop goes through openReportEditor. Each send or save answers with a bool
 * telling whether it went through. They work on the container, the slug and copied ids, so the
 * container must outlive them. A draft written or sent also invalidates the draft list.
 */
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/message_draft_use_cases.h"
#include "features/chat/presentation/message_notifier.h"
#include "features/chat/presentation/report/report_providers.h"
#include "features/chat/presentation/report_page/report_detail_page.h"
#include "features/chat/presentation/report_page/report_page_logging.h"
#include "features/chat/presentation/report_page/report_side_sheets.h"
#include "features/chat/presentation/report_page/sub_report_side_sheet.h"
#include "features/chat/presentation/room_providers.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/feedback/app_toast.h"
#include "shared/permissions/current_permissions_provider.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

// The report editor as the page opens it: a new report, a draft kept on the
// service, a sent report, and the operations it is handed.

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

AppToast::Options reportEditorPageErrorToast()
{
    AppToast::Options options;
    options.isError = true;
    return options;
}

// The message is resolved through the localisations before it is shown; these free functions have
// no widget to look them up from, hence nullptr.
void reportEditorFailureToast(const Failure &failure)
{
    AppToast::show(
        AppLocalizationsExt::resolve_api_error(AppLocalizations::of(nullptr), failure.message),
        reportEditorPageErrorToast());
}

// The operations hold the room and the draft list through the container:
// they still answer the editor after the page has gone.
QCoro::Task<bool> reportEditorSendNew(ProviderContainer *container, QString slug, QString body,
                                      std::optional<QStringList> uploadIds)
{
    // Lives in the coroutine's frame until it returns, so the room has a listener across the
    // co_await. The callback is empty because only the listening counts.
    const Subscription keep =
        container->listen(messageListProvider(slug), [](const MessageState &) {});
    MessageNotifier *room = &container->read(messageListProvider(slug).notifier());
    RoomOutbox::SendOptions options;
    // A list that is absent sends Text, while one that is present sends File, even when it is
    // empty. value_or copies here, so uploadIds can still be tested below.
    options.uploadIds = uploadIds.value_or(QStringList());
    const MessageType type = uploadIds ? MessageType::File : MessageType::Text;
    auto sending = room->outbox().sendMessage(std::move(body), type, std::move(options));
    const bool sent = co_await std::move(sending);
    // An error left in the room's state turns the outbox's true into false.
    co_return sent && !room->state().error;
}

// Serves both the save and the update of a draft: a draftId selects the update call, its absence
// the create call. A failure is told in a toast here, so the caller needs only the bool.
QCoro::Task<bool> reportEditorSaveDraft(ProviderContainer *container, QString slug, QString body,
                                        std::optional<QStringList> uploadIds,
                                        std::optional<QString> replyToId,
                                        std::optional<QString> scheduledAt,
                                        std::optional<QString> draftId)
{
    // slug is copied while the rest is moved, because the provider key below needs it after the
    // save.
    MessageDraftRepository::DraftWrite write{slug, std::move(body), std::move(uploadIds),
                                             std::move(replyToId), std::move(scheduledAt)};
    // Holds a failure only until one of the two branches assigns the service's answer.
    Result<MessageDraft> saved = Failure{QString()};
    if (draftId) {
        auto updating =
            container->read(updateMessageDraftUseCaseProvider)->call(*draftId, std::move(write));
        saved = co_await std::move(updating);
    } else {
        auto creating = container->read(createMessageDraftUseCaseProvider)->call(std::move(write));
        saved = co_await std::move(creating);
    }
    if (const Failure *failure = saved.failure()) {
        reportEditorFailureToast(*failure);
        co_return false;
    }
    // Reached only when the write was accepted; a refused one has returned and leaves the list as
    // it was.
    container->invalidate(messageDraftListProvider(slug));
    co_return true;
}

// Sends the editor's present text along with the draft's id in one call, so changes not yet saved
// need no update first.
QCoro::Task<bool> reportEditorSendDraft(ProviderContainer *container, QString slug, QString draftId,
                                        QString body, std::optional<QStringList> uploadIds,
                                        std::optional<QString> replyToId,
                                        std::optional<QString> scheduledAt)
{
    MessageDraftRepository::DraftWrite write{slug, std::move(body), std::move(uploadIds),
                                             std::move(replyToId), std::move(scheduledAt)};
    auto sending =
        container->read(sendMessageDraftUseCaseProvider)->call(draftId, std::move(write));
    const Result<QString> sent = co_await std::move(sending);
    if (const Failure *failure = sent.failure()) {
        reportEditorFailureToast(*failure);
        co_return false;
    }
    container->invalidate(messageDraftListProvider(slug));
    const Subscription keep =
        container->listen(messageListProvider(slug), [](const MessageState &) {});
    // This send does not pass through the room's outbox as a new report does, so the history is
    // loaded again. The answer is true whatever that load brings, as the report is already sent.
    auto loading = container->read(messageListProvider(slug).notifier()).history().loadMessages();
    co_await std::move(loading);
    co_return true;
}

// The edit is awaited: the editor closes on success only, and a refused
// edit keeps the sheet open with its text and says why.
QCoro::Task<bool> reportEditorEditSent(QPointer<ReportDetailPage> page,
                                       ProviderContainer *container, QString slug,
                                       QString messageId, QString body,
                                       std::optional<QStringList> uploadIds,
                                       std::optional<QStringList> removedUploadIds)
{
    // The room's state is read again after the co_await, when the page may be gone, so the
    // listener is held until then.
    const Subscription keep =
        container->listen(messageListProvider(slug), [](const MessageState &) {});
    MessageNotifier *room = &container->read(messageListProvider(slug).notifier());
    // Absent lists are passed as empty ones, so editMessage cannot tell the two apart.
    auto editing = room->changes().editMessage(std::move(messageId), std::move(body),
                                               uploadIds.value_or(QStringList()),
                                               removedUploadIds.value_or(QStringList()));
    const bool edited = co_await std::move(editing);
    // The page tells the room's errors; without it the editor's caller does.
    if (!edited && !page && room->state().error)
        AppToast::show(*room->state().error, reportEditorPageErrorToast());
    co_return edited;
}

// Turns the URLs of a drag into picks for the editor. Web links, folders and paths that do not
// exist are skipped: two files and a folder give two picks. An empty list makes both the drag and
// the drop be ignored.
QList<PickedAttachment> reportDroppedFiles(const QMimeData *mime)
{
    QList<PickedAttachment> picks;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isFile())
            picks.append(PickedAttachment{info.absoluteFilePath(), info.fileName(), info.size(),
                                          FileSource::File});
    }
    return picks;
}

} // namespace

// Both the participant role and the permission are needed. The permission is read on each call, so
// a change counts from the next drag or drop.
bool ReportDetailPage::canWriteReports() const
{
    return m_config.isChatRoleParticipant &&
           m_container.read(currentPermissionsProvider).contains(u"create_message_draft"_s);
}

// A draft decides which send the sheet gets and fills its content; saving and updating are wired
// the same way with or without one. The returned QPointer becomes null once the sheet is
// destroyed.
QPointer<SubReportSideSheet> ReportDetailPage::openReportEditor(std::optional<MessageDraft> draft,
                                                                QList<PickedAttachment> picks)
{
    // Captured in place of `this`, since the callbacks may run after the page is destroyed.
    ProviderContainer *container = &m_container;
    const QString slug = m_config.slug;
    SubReportSideSheetArgs args;
    args.slug = slug;
    args.conversationId = resolveConversationId();
    args.initialPicks = std::move(picks);
    if (draft) {
        args.draftId = draft->id;
        args.initialContent = draft->message;
        args.draftUploadIds = draft->uploadIds;
        args.initialAttachments = draft->attachments;
        args.draftReplyToId = draft->replyToId;
        if (draft->scheduledAt)
            args.draftScheduledAt = draft->scheduledAt->toIsoString();
        const QString draftId = draft->id;
        const std::optional<QString> replyToId = draft->replyToId;
        const std::optional<QString> scheduledAt = args.draftScheduledAt;
        // Reply target and schedule are those the draft had when the editor opened. The third
        // argument, the removed uploads, matters to edits of sent reports and is ignored here.
        args.onSend = [container, slug, draftId, replyToId,
                       scheduledAt](QString body, std::optional<QStringList> uploadIds,
                                    std::optional<QStringList>) {
            return reportEditorSendDraft(container, slug, draftId, std::move(body),
                                         std::move(uploadIds), replyToId, scheduledAt);
        };
    } else {
        args.onSend = [container, slug](QString body, std::optional<QStringList> uploadIds,
                                        std::optional<QStringList>) {
            return reportEditorSendNew(container, slug, std::move(body), std::move(uploadIds));
        };
    }
    args.onSaveDraft = [container, slug](QString body, std::optional<QStringList> uploadIds,
                                         std::optional<QString> replyToId,
                                         std::optional<QString> scheduledAt) {
        return reportEditorSaveDraft(container, slug, std::move(body), std::move(uploadIds),
                                     std::move(replyToId), std::move(scheduledAt), std::nullopt);
    };
    // The id is an argument from the editor, not a capture, so this callback does not depend on a
    // draft having been passed in.
    args.onUpdateDraft =
        [container, slug](QString draftId, QString body, std::optional<QStringList> uploadIds,
                          std::optional<QString> replyToId, std::optional<QString> scheduledAt) {
            return reportEditorSaveDraft(container, slug, std::move(body), std::move(uploadIds),
                                         std::move(replyToId), std::move(scheduledAt),
                                         std::move(draftId));
        };
    return openSubReportSideSheet(m_container, this, std::move(args));
}

// Returns null and opens nothing when the report's actions do not include edit. No draft callbacks
// are set, so this sheet is given only a way to send.
QPointer<SubReportSideSheet> ReportDetailPage::editReport(const ChatMessage &report)
{
    if (!actionsFor(report).edit)
        return nullptr;
    ProviderContainer *container = &m_container;
    const QString slug = m_config.slug;
    // Lets the edit's coroutine find out whether the page is still there once the service has
    // answered.
    const QPointer<ReportDetailPage> self(this);
    SubReportSideSheetArgs args;
    args.slug = slug;
    args.conversationId = resolveConversationId();
    args.initialContent = report.message;
    args.isEditingMessage = true;
    if (!report.attachments.isEmpty())
        args.initialAttachments = report.attachments;
    args.editingMessageId = report.id;
    args.contentTruncated = report.seeMore;
    const QString id = report.id;
    // Detached: the callback returns at once and the load runs on by itself.
    args.onRequestFullContent = [container, slug, id] {
        startDetached(
            container->read(messageListProvider(slug).notifier()).history().seeMoreMessage(id));
    };
    args.onSend = [self, container, slug, id](QString body, std::optional<QStringList> uploadIds,
                                              std::optional<QStringList> removed) {
        return reportEditorEditSent(self, container, slug, id, std::move(body),
                                    std::move(uploadIds), std::move(removed));
    };
    return openSubReportSideSheet(m_container, this, std::move(args));
}

// Gives an empty string when the page has no conversation.
QString ReportDetailPage::resolveConversationId() const
{
    // A conversation keeps its id whichever list row carries it.
    return m_config.conversation ? m_config.conversation->id : QString();
}

void ReportDetailPage::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a member who may write reports gets the overlay and the editor.
    if (!canWriteReports() || !event->mimeData()->hasUrls() ||
        reportDroppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // Qt delivers the later drop only to a widget that accepted the drag.
    event->acceptProposedAction();
    setDropOverlayShown(true);
}

void ReportDetailPage::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    setDropOverlayShown(false);
}

void ReportDetailPage::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the overlay must be hidden here too, before any
    // early return.
    setDropOverlayShown(false);
    const QList<PickedAttachment> picks = reportDroppedFiles(event->mimeData());
    // Asked again, because the permission may have changed since the drag entered.
    if (!canWriteReports() || picks.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    qCInfo(lcReportPage) << "files dropped" << picks.size();
    openReportEditor(std::nullopt, picks);
}

} // namespace tavrin
