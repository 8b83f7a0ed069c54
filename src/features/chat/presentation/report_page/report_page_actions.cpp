/*
 * Turns clicks on report rows, the hover row and the action sheet into work on the room, the
 * translation port, the markdown export and the memories. The sheet and the hover row are both
 * built from actionsFor, and handlers such as deleteReport and forwardReport ask it again when
 * they run, since a report can change or leave the list while a menu is open. Work that waits runs
 * in coroutines, which can resume after the page has been destroyed. They therefore keep a
 * QPointer to the page and test it after a wait before they touch the page again.
 */
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/chat_page/chat_display_items.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/forward_conversation_side_sheet.h"
#include "features/chat/presentation/chat_page/message_action_bottom_sheet.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/chat_page/plain_chat_row_renderer.h"
#include "features/chat/presentation/message_notifier.h"
#include "features/chat/presentation/message_view/message_hover_actions.h"
#include "features/chat/presentation/message_view/message_translation_port.h"
#include "features/chat/presentation/report_page/report_comment_side_sheet.h"
#include "features/chat/presentation/report_page/report_detail_page.h"
#include "features/chat/presentation/report_page/report_page_logging.h"
#include "features/chat/presentation/report_page/report_side_sheets.h"
#include "features/chat/presentation/report_page/sub_report_side_sheet.h"
#include "features/chat/presentation/room_providers.h"
#include "features/memories/domain/core_memory_providers.h"
#include "features/memories/domain/core_memory_repository.h"
#include "l10n/app_localizations.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/emoji/common_emoji_picker.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/rich_text/delta_text.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// What each report offers and the handlers behind it.

namespace tavrin {

namespace {

AppToast::Options reportActionErrorToast()
{
    AppToast::Options options;
    options.isError = true;
    return options;
}

// The sheet runs an action after it has closed: the page may be gone by then.
std::function<void()> reportSheetGuarded(QPointer<ReportDetailPage> page,
                                         std::function<void(ReportDetailPage &)> act)
{
    // The pointer is tested when the action runs, not when it is built, so act can take a plain
    // reference and needs no check of its own.
    return [page, act = std::move(act)] {
        if (page)
            act(*page);
    };
}

// A free function with its arguments by value: the frame then owns the id and the QPointer while
// the dialog is open, and nothing depends on a member's this. The room pointer is used only after
// self has been tested.
QCoro::Task<> reportPageDeleteSequence(QPointer<ReportDetailPage> self, MessageNotifier *room,
                                       QString messageId)
{
    ConfirmDialogOptions options;
    options.confirmBgColor = theme().scheme.error;
    options.cancelText = AppLocalizations::of(self).cancel();
    auto asking = showCommonConfirmDialog(self, AppLocalizations::of(self).chatDeleteMessage(),
                                          AppLocalizations::of(self).chatAreYouSureToDelete(),
                                          AppLocalizations::of(self).pendingCardDelete(), options);
    const bool confirmed = co_await std::move(asking);
    // A refused delete is the room's error, told by the page's banner and toast.
    if (!self || !confirmed)
        co_return;
    // The returned value is dropped on purpose; callers learn nothing about success from this
    // coroutine.
    auto deleting = room->changes().deleteMessage(std::move(messageId));
    (void)co_await std::move(deleting);
}

// Logged outside the coroutine: its frame may not hold the category's
// file-local statics.
void reportPageLogShare(const QString &reportId, bool ok)
{
    qCInfo(lcReportPage) << "shared report" << reportId << "ok" << ok;
}

// Takes the strings by value because react() passes references that may end once the coroutine
// suspends. The copies in the frame last until the room has answered.
QCoro::Task<> reportPageReact(MessageNotifier *room, QString messageId, QString emoji)
{
    auto reacting = room->changes().reactMessage(std::move(messageId), std::move(emoji));
    co_await std::move(reacting);
}

} // namespace

void ReportDetailPage::react(const QString &messageId, const QString &emoji)
{
    startDetached(reportPageReact(&room(), messageId, emoji));
}

// The point must be in window coordinates; the sheet's callback converts its global anchor before
// it calls this.
void ReportDetailPage::pickReaction(const QString &messageId, QPoint windowPoint)
{
    const QPointer<ReportDetailPage> self(this);
    CommonEmojiPicker::showAsDialog(
        m_container, this,
        [self, messageId](const QString &emoji) {
            // The dialog can report its choice after the page has closed, in which case the emoji
            // is dropped.
            if (self)
                self->react(messageId, emoji);
        },
        windowPoint);
}

// The part of the bubble is looked at before the kind of hit, and each of the three parts returns
// at once. A click on the comment line thus opens the comments and never reaches the switch,
// whatever kind the hit carries.
void ReportDetailPage::onRowClicked(const ChatRowHit &hit)
{
    // A hit is resolved by id against the present list, so a click on a report that has gone
    // meanwhile does nothing.
    const std::optional<ChatMessage> report = findMessage(hit.messageId);
    if (!report)
        return;
    const ReportActionSet offered = actionsFor(*report);
    if (hit.part == BubblePart::TranslationToggle) {
        m_container.read(messageTranslationPortProvider)->toggleOriginal(report->id);
        return;
    }
    if (hit.part == BubblePart::TranslationLanguage) {
        changeTranslationLanguage(*report);
        return;
    }
    if (hit.part == BubblePart::CommentLine) {
        showComments(*report);
        return;
    }
    switch (hit.kind) {
    case ChatRowHitKind::Retry:
        if (offered.retry)
            startDetached(room().outbox().retryMessage(report->id));
        break;
    // Follows a reply to the report it quotes; a report without replyTo has nowhere to scroll.
    case ChatRowHitKind::Quote:
        if (report->replyTo)
            startDetached(m_pane->scrollToMessageById(report->replyTo->id));
        break;
    case ChatRowHitKind::SeeMore:
        if (offered.seeMore)
            startDetached(room().history().seeMoreMessage(report->id));
        break;
    // A report still shown optimistically takes no reaction. For others the hit's key is the emoji
    // handed to the room.
    case ChatRowHitKind::Reaction:
        if (!report->isOptimistic())
            react(report->id, hit.key);
        break;
    // These kinds do nothing here. They are listed in place of a default, so a compiler that warns
    // about switches can point out a kind added later.
    case ChatRowHitKind::SelectionSlot:
    case ChatRowHitKind::Link:
    case ChatRowHitKind::Copy:
    case ChatRowHitKind::Avatar:
    case ChatRowHitKind::Attachment:
    case ChatRowHitKind::Bubble:
    case ChatRowHitKind::None: break;
    }
}

// Looks the report up and checks the offer again, so a stale menu entry ends quietly. A failed
// send is dismissed through the outbox, any other report goes through the confirm dialog. No
// member is used after either wait, so the page may close meanwhile.
QCoro::Task<> ReportDetailPage::deleteReport(QString messageId)
{
    const std::optional<ChatMessage> report = findMessage(messageId);
    if (!report || !actionsFor(*report).deleteReport)
        co_return;
    // A failed send never reached the service: it goes without a question.
    if (isFailedSend(*report)) {
        auto dismissing = room().outbox().dismissFailedMessage(std::move(messageId));
        co_await std::move(dismissing);
        co_return;
    }
    auto deleting =
        reportPageDeleteSequence(QPointer<ReportDetailPage>(this), &room(), std::move(messageId));
    co_await std::move(deleting);
}

// Waits twice, for the reader's choice and then for the room, and tests self after each. Closing
// the page during the choice cancels the forward; closing it during the second wait only
// suppresses the toast.
QCoro::Task<> ReportDetailPage::forwardReport(QString messageId)
{
    const QPointer<ReportDetailPage> self(this);
    const std::optional<ChatMessage> report = findMessage(messageId);
    if (!report || !actionsFor(*report).forward)
        co_return;
    auto asking = showForwardConversationSideSheet(m_container, slug(), this);
    const std::optional<QString> target = co_await std::move(asking);
    // No choice and an empty id both count as a cancelled forward and show no message.
    if (!self || !target || target->isEmpty())
        co_return;
    MessageNotifier *sourceRoom = &self->room();
    auto forwarding = sourceRoom->changes().forwardMessage(std::move(messageId), *target);
    const bool forwarded = co_await std::move(forwarding);
    if (!self)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::of(self);
    if (forwarded) {
        AppToast::show(l10n.chatMessageForwarded());
        co_return;
    }
    // Prefers the room's own error text and uses the general one only when the room holds none.
    // The room is read here only because self was found alive just above.
    AppToast::show(sourceRoom->state().error.value_or(l10n.chatFailedToForwardMessage()),
                   reportActionErrorToast());
}

// Takes the report by value, so its text and id stay valid in the frame while the memory is being
// created, even if the list changes.
QCoro::Task<> ReportDetailPage::shareInformation(ChatMessage report)
{
    const QPointer<ReportDetailPage> self(this);
    if (!actionsFor(report).shareInformation)
        co_return;
    // The title comes from the readable text, while the content below keeps the stored form.
    // Without a title nothing is created and the reader gets an error toast.
    const std::optional<QString> title = reportShareTitle(deltaToReadableText(report.message));
    const AppLocalizations &l10n = AppLocalizations::of(this);
    if (!title) {
        AppToast::show(l10n.chatNoMessagesYet(), reportActionErrorToast());
        co_return;
    }
    // Only the words go into the memories, as stored (mention tokens kept);
    // the report's files stay with the report.
    CreateCoreMemoryRequest request;
    request.type = CoreMemoryType::memory;
    request.title = *title;
    request.content = report.message;
    request.audienceMode = CoreMemoryAudienceMode::all;
    // The shared pointer in the frame keeps the repository alive through the wait, even if the
    // page goes away.
    const std::shared_ptr<CoreMemoryRepository> memories =
        m_container.read(coreMemoryRepositoryProvider);
    auto creating = memories->createCoreMemory(std::move(request));
    const Result<CoreMemory> created = co_await std::move(creating);
    // The request has already been made by now: a closed page skips the log line and the toast but
    // does not undo the memory.
    if (!self)
        co_return;
    reportPageLogShare(report.id, created.isSuccess());
    if (const Failure *failure = created.failure()) {
        AppToast::show(failure->message, reportActionErrorToast());
        co_return;
    }
    AppToast::Options success;
    success.isSuccess = true;
    AppToast::show(AppLocalizations::of(self).messageViewShareInformation(), success);
}

void ReportDetailPage::exportMarkdown(const QString &messageId)
{
    const std::optional<ChatMessage> report = findMessage(messageId);
    if (!report || !actionsFor(*report).exportMarkdown)
        return;
    // The outcome is told from the export's state, followed from the first export on.
    if (!m_exportSub.isActive())
        m_exportSub = m_container.listen(
            messageMarkdownExportProvider(slug()), [this](const MessageMarkdownExportState &s) {
                // States with neither a save nor a failure, such as progress in between, get no
                // toast and no acknowledgement.
                if (!s.justSaved && !s.failure)
                    return;
                const AppLocalizations &l10n = AppLocalizations::of(this);
                if (s.justSaved)
                    AppToast::show(l10n.saveFileSuccess());
                else if (s.failure == MessageMarkdownExportFailure::writeFailed)
                    AppToast::show(l10n.saveFileWriteFailed(), reportActionErrorToast());
                else
                    AppToast::show(l10n.markdownExportFailed(), reportActionErrorToast());
                // Tells the notifier that this result has been shown, after the toast was chosen
                // from it.
                m_container.read(messageMarkdownExportProvider(slug()).notifier())
                    .acknowledgeResult();
            });
    // Starts only after the listener above is in place, so that an export which finishes quickly
    // still has its result told.
    startDetached(
        m_container.read(messageMarkdownExportProvider(slug()).notifier())
            .exportMessage(AppLocalizations::of(this).markdownExportAttachments(), messageId));
}

// Gives the port both the stored text and its readable form, with English as the fixed target.
// changeTranslationLanguage passes the same texts but leaves the target to the port's chooser.
void ReportDetailPage::translate(const ChatMessage &report)
{
    if (!actionsFor(report).translate)
        return;
    m_container.read(messageTranslationPortProvider)
        ->translate(report.id, report.message, deltaToReadableText(report.message), u"en"_s);
}

void ReportDetailPage::changeTranslationLanguage(const ChatMessage &report)
{
    if (!actionsFor(report).translate)
        return;
    m_container.read(messageTranslationPortProvider)
        ->chooseLanguage(this, report.id, report.message, deltaToReadableText(report.message));
}

void ReportDetailPage::showEditHistory(const ChatMessage &report)
{
    startDetached(showReportEditHistory(m_container, report, this));
}

void ReportDetailPage::showComments(const ChatMessage &report)
{
    if (!actionsFor(report).comment)
        return;
    startDetached(showReportComments(m_container, report, slug(), this));
}

// Needs both the chat role recorded when the page was made and the draft permission as it stands
// now; lacking either, nothing opens. A draft picked from the list is moved into the report
// editor.
void ReportDetailPage::showPendingDrafts()
{
    if (!m_config.isChatRoleParticipant ||
        !m_container.read(currentPermissionsProvider).contains(u"view_message_draft"_s))
        return;
    const QPointer<ReportDetailPage> self(this);
    startDetached(showSubReportPendingList(m_container, slug(), this, [self](MessageDraft draft) {
        if (self)
            self->openReportEditor(std::move(draft));
    }));
}

// An entry that is not offered keeps its callback unset. The callbacks copy the id or the whole
// report, because they run after this call has returned and the caller's reference may no longer
// hold.
MessageSheetActions ReportDetailPage::sheetActions(const ChatMessage &report, QPoint globalAnchor)
{
    const QPointer<ReportDetailPage> self(this);
    const QString id = report.id;
    const ReportActionSet offered = actionsFor(report);
    MessageSheetActions a;
    a.anchor = globalAnchor;
    // A report that can be retried gets retry and perhaps delete, then returns early, so none of
    // the entries below can appear beside them.
    if (offered.retry) {
        a.onRetry = reportSheetGuarded(
            self, [id](ReportDetailPage &p) { startDetached(p.room().outbox().retryMessage(id)); });
        if (offered.deleteReport)
            a.onDelete = reportSheetGuarded(
                self, [id](ReportDetailPage &p) { startDetached(p.deleteReport(id)); });
        return a;
    }
    if (offered.react)
        a.onEmojiPickerTap = [self, id](QPoint anchor) {
            // The sheet gives a global point, while pickReaction expects one relative to the
            // window.
            if (self)
                self->pickReaction(id, self->window()->mapFromGlobal(anchor));
        };
    if (offered.comment)
        a.onComment =
            reportSheetGuarded(self, [report](ReportDetailPage &p) { p.showComments(report); });
    if (offered.forward)
        a.onForward = reportSheetGuarded(
            self, [id](ReportDetailPage &p) { startDetached(p.forwardReport(id)); });
    if (offered.shareInformation)
        a.onShareInfo = reportSheetGuarded(
            self, [report](ReportDetailPage &p) { startDetached(p.shareInformation(report)); });
    if (offered.translate)
        a.onTranslate =
            reportSheetGuarded(self, [report](ReportDetailPage &p) { p.translate(report); });
    if (offered.edit)
        a.onEdit =
            reportSheetGuarded(self, [report](ReportDetailPage &p) { p.editReport(report); });
    if (offered.editHistory)
        a.onEditHistory =
            reportSheetGuarded(self, [report](ReportDetailPage &p) { p.showEditHistory(report); });
    if (offered.exportMarkdown)
        a.onExportMarkdown =
            reportSheetGuarded(self, [id](ReportDetailPage &p) { p.exportMarkdown(id); });
    if (offered.deleteReport)
        a.onDelete = reportSheetGuarded(
            self, [id](ReportDetailPage &p) { startDetached(p.deleteReport(id)); });
    return a;
}

// Places the sheet by the bubble under the pointer, and falls back to the whole row at index when
// the hit test finds no bubble.
void ReportDetailPage::showActionSheet(int index, const ChatMessage &report, QPoint globalPos)
{
    // Hover windows carry the actions beside the bubble; elsewhere a long
    // press (a secondary click here) opens the sheet at the bubble's top centre.
    if (ScreenSizeUtil::hasHoverActions(this))
        return;
    MessageListView *list = m_pane->list();
    const QPoint inViewport = list->viewport()->mapFromGlobal(globalPos);
    QRect bubble = list->rowRect(index);
    // The hit's bubble is relative to its row and must be shifted by the row's corner. With a row
    // at (0, 300) and a bubble at (60, 8) that is 240 wide, the bubble lands at (60, 308) in the
    // viewport and the anchor at (180, 308), before the mapping to global coordinates.
    if (const auto hit = list->hitAt(inViewport); hit && !hit->second.bubble.isEmpty())
        bubble = hit->second.bubble.translated(list->rowRect(hit->first).topLeft());
    const QPoint top =
        list->viewport()->mapToGlobal(QPoint(bubble.left() + bubble.width() / 2, bubble.top()));
    startDetached(showMessageActionBottomSheet(this, sheetActions(report, top)));
}

// Builds the same offers as sheetActions, but for a widget beside the bubble. The callbacks
// capture this without a guard, so the page must outlive the widget, which is a child of the
// list's viewport.
QWidget *ReportDetailPage::makeHoverActions(const ChatMessage &report)
{
    const ReportActionSet offered = actionsFor(report);
    MessageHoverActions::Options o;
    o.isMe = report.isMe;
    o.optimisticPending = report.isOptimistic();
    // An optimistic report whose send failed has optimisticPending true but isSending false, which
    // tells it apart from one still on its way.
    o.isSending = report.isOptimistic() && !isFailedSend(report);
    BubbleActions &a = o.actions;
    const QString id = report.id;
    if (offered.retry) {
        a.onRetry = [this, id] { startDetached(room().outbox().retryMessage(id)); };
        // Delete needs both its callback and its show flag; the entries below that have such a
        // flag set the two together as well.
        if (offered.deleteReport) {
            a.onDelete = [this, id] { startDetached(deleteReport(id)); };
            a.showDeleteAction = true;
        }
    } else if (!report.isOptimistic()) {
        // The point goes to pickReaction unchanged, so the hover row has to supply it in window
        // coordinates.
        if (offered.react)
            a.onPickReaction = [this, id](QPoint centre) { pickReaction(id, centre); };
        if (offered.comment)
            a.onComment = [this, report] { showComments(report); };
        if (offered.translate)
            a.onTranslate = [this, report] { translate(report); };
        if (offered.forward) {
            a.onForward = [this, id] { startDetached(forwardReport(id)); };
            a.showForwardAction = true;
        }
        if (offered.shareInformation) {
            a.onShareInfo = [this, report] { startDetached(shareInformation(report)); };
            a.showShareInfoAction = true;
        }
        if (offered.edit) {
            a.onEdit = [this, report] { editReport(report); };
            a.showEditAction = true;
        }
        if (offered.editHistory) {
            a.onEditHistory = [this, report] { showEditHistory(report); };
            a.showEditHistoryAction = true;
        }
        if (offered.exportMarkdown) {
            a.onExportMarkdown = [this, id] { exportMarkdown(id); };
            a.showExportMarkdownAction = true;
        }
        if (offered.deleteReport) {
            a.onDelete = [this, id] { startDetached(deleteReport(id)); };
            a.showDeleteAction = true;
        }
    }
    // The options are moved away here and a refers into them, so every entry has to be filled in
    // before this line.
    auto *actions = new MessageHoverActions(std::move(o), m_pane->list()->viewport());
    actions->setObjectName(u"reportHoverActions"_s);
    return actions;
}

void ReportDetailPage::retireHoverActions()
{
    m_hoverActions.retire();
}

// The slot gets the list, whether this window uses hover actions, and a factory, so
// makeHoverActions runs only when the slot asks for a row.
void ReportDetailPage::updateHoverActions()
{
    m_hoverActions.update(m_pane->list(), ScreenSizeUtil::hasHoverActions(this), this,
                          [this](const ChatMessage &message) { return makeHoverActions(message); });
}

} // namespace tavrin
