/*
 * Shows a report's comment thread as a side sheet: a list that is rebuilt from the thread state,
 * above a single field for new comments and inline edits. Every read, request and subscription
 * goes through one provider key made of report id and slug. Requests start from submit, runDelete
 * and the reaction picker, and their outcome comes back through the subscription, which shows
 * errors as a toast and schedules the binding that redraws list and field. The "@" list shares the
 * field: text and cursor changes feed it, the event filter gives it the keys while it is open, and
 * picked members wait in m_picked until submit turns them into tokens. Work that crosses a
 * co_await or a dialog holds the sheet by QPointer, since the user may close it meanwhile.
 */
#include "features/chat/presentation/report_page/report_comment_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/chat_side_records.h"
#include "features/chat/presentation/mention_input_notifier.h"
#include "features/chat/presentation/report/report_providers.h"
#include "features/chat/presentation/report_page/report_side_sheets.h"
#include "features/chat/presentation/room_providers.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/emoji/common_emoji_picker.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/message_body/delta_content.h"
#include "shared/navigation/navigator.h"
#include "shared/rich_text/mention_picker_overlay.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/mention/mention_trigger.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A comment counts as edited only when changed well after it was written.
constexpr qint64 kCommentEditedAfterMicros = 2'000'000;

// The comment field's own "@" picker, apart from the chat composer's.
constexpr QStringView kCommentMentionScope = u"report_comment";

// The object name is what finds the button again from outside, so it stays fixed while the label
// follows the language. The button belongs to the given parent and goes with it when the list is
// rebuilt.
CommonButton *commentSheetTextButton(const QString &name, const QString &label,
                                     std::function<void()> action, QWidget *parent)
{
    CommonButton::Options options;
    options.label = label;
    options.height = 28;
    auto *button = new CommonButton(std::move(options), syncAction(std::move(action)), parent);
    button->setObjectName(name);
    return button;
}

// The report at the top of the thread and every comment under it are drawn through this one
// function, so both show the same markup in the same way.
QWidget *commentSheetBody(const QString &text, QWidget *parent)
{
    DeltaContentInputs inputs;
    inputs.text = text;
    auto *body = new DeltaContent(std::move(inputs), parent);
    body->setObjectName(u"reportCommentBody"_s);
    return body;
}

// Each read, listen and request in this sheet must build its key here. A key with another slug or
// id would address a different thread state, and the sheet would then show one thread while
// posting to another.
CommentThreadKey commentSheetKey(const ChatMessage &report, const QString &slug)
{
    return CommentThreadKey{report.id, slug};
}

} // namespace

// The widgets are built first, then the signals are connected, then the subscription and binding
// are set up, because the later steps call renderList and renderInput, which use the widgets
// without null checks.
ReportCommentSideSheet::ReportCommentSideSheet(ProviderContainer &container, ChatMessage report,
                                               QString slug, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_report(std::move(report))
    , m_slug(std::move(slug))
{
    setObjectName(u"reportCommentSheet"_s);
    reportSheetSurface(this);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->setSpacing(0);
    m_listHost = new QWidget(this);
    m_listLayout = new QVBoxLayout(m_listHost);
    m_listLayout->setContentsMargins(QMargins());
    layout->addWidget(m_listHost, 1);

    // Both callbacks go back through m_members, so they may only run once this assignment is done.
    // The first redraws the list with its current open state, the second takes the highlighted
    // member.
    m_members = std::make_unique<MemberMentionList>(
        m_container, *this,
        MemberMentionList::Options{u"reportCommentMemberList"_s,
                                   [this] { m_members->render(m_members->state().isOpen); },
                                   [this] { acceptMention(); }});
    // In line with the field under it; a hidden list takes no room.
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(theme().spacing.md, 0, theme().spacing.md, 0);
    listRow->addWidget(m_members->view());
    layout->addLayout(listRow);

    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(SpacingTokens::all(theme().spacing.md));
    m_input = new QLineEdit(bar);
    m_input->setObjectName(u"reportCommentInput"_s);
    m_input->setPlaceholderText(l10n.reportCommentHint());
    row->addWidget(m_input, 1);
    m_cancelEdit = commentSheetTextButton(
        u"reportCommentCancelEdit"_s, l10n.cancel(), [this] { cancelEdit(); }, bar);
    row->addWidget(m_cancelEdit);
    m_send = CommonButton::square(u"assets/svgs/message_send_icon.svg"_s,
                                  syncAction([this] { startDetached(submit(), this, [] {}); }), 30,
                                  std::nullopt, false, l10n.reportCommentSend(), bar);
    m_send->setObjectName(u"reportCommentSend"_s);
    row->addWidget(m_send);
    layout->addWidget(bar);
    connect(m_input, &QLineEdit::returnPressed, this,
            [this] { startDetached(submit(), this, [] {}); });
    connect(m_input, &QLineEdit::textChanged, this, [this] {
        updateMentions();
        renderInput();
    });
    // Moving the cursor with the arrows or the mouse changes which "@" word it stands in without
    // changing the text, so textChanged alone would leave the list on an old query.
    connect(m_input, &QLineEdit::cursorPositionChanged, this, [this] { updateMentions(); });
    // Before the field: while the list has someone to pick, its keys are the list's.
    m_input->installEventFilter(this);

    m_threadSub = m_container.listen(
        commentListProvider(commentSheetKey(m_report, m_slug)),
        [this](const CommentState &state) {
            // Every refusal is told once, in the service's words.
            if (state.error) {
                // Must be set before clearError below: submit looks at this flag after its request
                // has ended, when the error itself is already gone from the state.
                m_refusedSinceSubmit = true;
                AppToast::Options error;
                error.isError = true;
                AppToast::show(AppLocalizationsExt::resolve_api_error(AppLocalizations::of(this),
                                                                      *state.error),
                               error);
                // With the error left in the state, the next unrelated change, such as a new
                // comment arriving, would show the same toast again.
                m_container.read(commentListProvider(commentSheetKey(m_report, m_slug)).notifier())
                    .clearError();
            }
            m_binding.schedule();
        },
        FireImmediately::No);
    // List and field are drawn together because both depend on the thread state: the comments for
    // the one, the sending and editing flags for the other.
    m_binding = bindView(this, [this] {
        renderList();
        renderInput();
    });
}

ReportCommentSideSheet::~ReportCommentSideSheet() = default;

QWidget *ReportCommentSideSheet::memberList() const
{
    return m_members->view();
}

// Only the comment's own author gets into the edit; for anyone else the call returns before
// touching the field. The text that stood in the field is replaced and not kept.
void ReportCommentSideSheet::startEdit(const CommentResponse &comment)
{
    if (comment.userId != m_container.read(roomViewerProvider).id.value_or(QString()))
        return;
    // The stored content is split into readable text and the mentions it held. The mentions go
    // into m_picked so that submit can turn them into tokens again; without them a saved edit
    // would lose its mentions and keep only the names.
    ReportCommentSeed seed = reportCommentSeed(comment.content);
    // Set before setText, because the text change calls renderInput at once, and that reads the id
    // to choose the hint and show the cancel button.
    m_editingId = comment.id;
    m_picked = std::move(seed.mentions);
    m_input->setText(seed.text);
    m_input->setFocus();
    // Needed even though textChanged also renders: setText emits nothing when the field already
    // holds the same text, and the cancel button would then stay hidden.
    renderInput();
}

// Leaves the field empty and ready for a new comment. The picks go too, since they belong to the
// text being dropped. As in startEdit, the last call covers a field that was already empty and so
// sends no change signal.
void ReportCommentSideSheet::cancelEdit()
{
    m_editingId.reset();
    m_picked.clear();
    m_input->clear();
    renderInput();
}

// Gives the open "@" list first claim on the field's keys. Returning true keeps the key from the
// field; everything not claimed goes on to the base class, so normal typing still works while the
// list is open.
bool ReportCommentSideSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends ShortcutOverride ahead of the KeyPress to ask whether the focused widget wants the
    // key itself. Both have to be caught, or a shortcut bound to the same key could fire before
    // the list sees the press.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched != m_input || !key || !m_members->state().isOpen)
        return QWidget::eventFilter(watched, event);
    const auto *press = static_cast<QKeyEvent *>(event);
    const bool escape = press->key() == Qt::Key_Escape;
    // Escape is taken whenever the list is open, the other keys only when it is usable. An open
    // list that is not usable therefore leaves the arrows, Tab and Enter to the field. Enter with
    // Shift held is not claimed here either.
    const bool pick = m_members->usable() &&
                      (press->key() == Qt::Key_Up || press->key() == Qt::Key_Down ||
                       press->key() == Qt::Key_Tab ||
                       ((press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) &&
                        !(press->modifiers() & Qt::ShiftModifier)));
    if (!escape && !pick)
        return QWidget::eventFilter(watched, event);
    // This step only claims the key. The list acts on the KeyPress that follows, so one press
    // moves the highlight by one row and not by two.
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape closes the list, not the sheet.
        event->accept();
        return true;
    }
    if (escape) {
        m_members->close();
    } else if (press->key() == Qt::Key_Up || press->key() == Qt::Key_Down) {
        m_members->moveHighlight(press->key() == Qt::Key_Up ? -1 : 1);
    } else {
        acceptMention();
    }
    return true;
}

// updateMentions and acceptMention must use the same key: the insertion is built by the picker
// that has followed the query, and another key would reach a picker that knows nothing of it.
MentionInputKey ReportCommentSideSheet::mentionKey() const
{
    return MentionInputKey{kCommentMentionScope.toString(), m_slug};
}

// Keeps the list in step with the "@" word at the cursor: it closes when there is none and follows
// the trigger and query when there is one.
void ReportCommentSideSheet::updateMentions()
{
    const std::optional<MentionQuery> typed =
        mentionQueryAt(m_input->text(), m_input->cursorPosition(), u'@');
    if (!typed) {
        m_members->close();
        return;
    }
    // One typed letter changes both text and cursor, so this method runs twice for it. The second
    // run finds the same trigger and query and stops here, leaving the open list as it is.
    const MentionPickerState &now = m_members->state();
    if (now.isOpen && now.triggerIndex == typed->trigger && now.query == typed->query)
        return;
    m_members->follow(mentionKey(), typed->trigger, typed->query);
}

// Does nothing unless the list is usable, a row is highlighted and the picker can build an
// insertion, so callers need no checks of their own. It is reached by key, by a pick in the list
// and from submit.
void ReportCommentSideSheet::acceptMention()
{
    const std::optional<MentionableUser> member = m_members->highlighted();
    if (!m_members->usable() || !member)
        return;
    const std::optional<MentionInsertion> insertion =
        m_members->picker(mentionKey()).buildInsertion(m_input->text(), *member);
    if (!insertion)
        return;
    // setText puts the cursor at the end of the field, so the position has to be set after it;
    // otherwise a mention inserted in mid-sentence would throw the user to the end. Both calls
    // also run updateMentions again on the new text.
    m_input->setText(insertion->text);
    m_input->setCursorPosition(insertion->cursor);
    // Picking the same member twice puts the name in the text twice but holds one entry here,
    // which is enough for submit to know the member was picked.
    const ReportCommentMention picked{member->id, member->name};
    if (!m_picked.contains(picked))
        m_picked.append(picked);
    m_input->setFocus();
}

// Posts or saves what the field holds when the call starts. The sheet may be closed and the user
// may go on typing while the request runs, so everything after the co_await checks again what is
// still true.
QCoro::Task<> ReportCommentSideSheet::submit()
{
    const QPointer<ReportCommentSideSheet> self(this);
    // With someone to pick, Enter or the send button completes the mention.
    if (m_members->usable()) {
        acceptMention();
        co_return;
    }
    const QString typed = m_input->text().trimmed();
    if (typed.isEmpty())
        co_return;
    CommentNotifier *thread =
        &m_container.read(commentListProvider(commentSheetKey(m_report, m_slug)).notifier());
    // One request at a time for the thread. The disabled send button does not cover this, because
    // Enter in the field reaches submit directly.
    if (thread->state().isSending || thread->state().isEditing)
        co_return;
    // Only mentions the user picked become tokens; typed look-alikes stay text.
    const QString body = reportCommentBody(typed, m_picked);
    // Copied now because the user can cancel or open another edit while the request runs; the copy
    // says which comment this call is about.
    const std::optional<QString> editing = m_editingId;
    // Reset before the request starts, so that a refusal from an earlier try is not counted
    // against this one.
    m_refusedSinceSubmit = false;
    if (editing) {
        auto saving = thread->editComment(*editing, body);
        co_await std::move(saving);
    } else {
        auto posting = thread->createComment(body);
        co_await std::move(posting);
    }
    if (!self)
        co_return;
    // The field is cleared, and the edit left, only once the service took
    // it: a refusal keeps both for another try (its toast is the thread's).
    if (self->m_refusedSinceSubmit)
        co_return;
    // Text typed during the request is kept. If "ok" was sent and the field now reads "ok then",
    // the two differ and both field and picks stay; if it still reads "ok", both are cleared.
    if (m_input->text().trimmed() == typed) {
        m_picked.clear();
        m_input->clear();
    }
    // Ends only the edit this call saved. If "c1" was being saved and the user has since opened
    // "c2", the ids differ and the edit of "c2" goes on. For a new comment both are empty and
    // nothing changes.
    if (m_editingId == editing)
        m_editingId.reset();
    // The clear above already rendered once, but with the edit id still set. This call brings back
    // the hint for new comments and hides the cancel button.
    renderInput();
}

// Brings hint, cancel button and send button in line with the edit id, the text and the thread
// state. It never changes the text, so it can be called from textChanged without looping.
void ReportCommentSideSheet::renderInput()
{
    const CommentState &state =
        m_container.read(commentListProvider(commentSheetKey(m_report, m_slug)));
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const bool busy = state.isSending || state.isEditing;
    // The field follows the theme like the sheet around it.
    QPalette field = m_input->palette();
    field.setColor(QPalette::Base, theme().scheme.surface);
    field.setColor(QPalette::Text, theme().scheme.onSurface);
    field.setColor(QPalette::PlaceholderText, theme().hintColor);
    m_input->setPalette(field);
    m_input->setPlaceholderText(m_editingId ? l10n.reportCommentEditHint()
                                            : l10n.reportCommentHint());
    m_cancelEdit->setVisible(m_editingId.has_value());
    // Trimmed the same way as in submit, so a field of blanks leaves the button disabled just as
    // submit would send nothing.
    m_send->setEnabled(!busy && !m_input->text().trimmed().isEmpty());
}

// Throws away the whole list and builds it anew from the state. Pointers to widgets in the list
// are invalid after each call, which is why handlers that outlive a click keep ids and a QPointer
// to the sheet instead.
void ReportCommentSideSheet::renderList()
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const CommentState state =
        m_container.read(commentListProvider(commentSheetKey(m_report, m_slug)));
    reportSheetSurface(this);
    // takeAt only hands the item over: the widget still belongs to m_listHost and would stay on
    // screen without its own delete. The widget goes first, as it is reached through the item.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *header = new QWidget(m_listHost);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(t.spacing.lg, t.spacing.md, t.spacing.md, t.spacing.sm);
    const qsizetype count = state.comments.size();
    headerRow->addWidget(reportSheetLabel(u"reportCommentTitle"_s,
                                          l10n.reportCommentCount(int(count)),
                                          t.text.titleMedium.withWeight(QFont::DemiBold),
                                          t.scheme.onSurface, header),
                         1);
    CommonButton *close = CommonButton::square(u"assets/svgs/cross_icon.svg"_s, syncAction([this] {
                                                   if (Navigator *nav = Navigator::of(this))
                                                       nav->popRoute(nav->routeOf(this));
                                               }),
                                               30, std::nullopt, false, l10n.uiKitClose(), header);
    close->setObjectName(u"reportCommentClose"_s);
    headerRow->addWidget(close);
    m_listLayout->addWidget(header);

    // While loading, the header with its close button is already there, so the sheet can be
    // closed; the report and comments come with a later render.
    if (state.isLoading) {
        QWidget *spinner = AppLoadingIndicator::centered(35, m_listHost);
        spinner->setObjectName(u"reportCommentLoading"_s);
        m_listLayout->addWidget(spinner, 1);
        return;
    }
    auto *scroll = new QScrollArea(m_listHost);
    scroll->setObjectName(u"reportCommentList"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    reportSheetSurface(list);
    reportSheetSurface(scroll->viewport());
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(SpacingTokens::symmetric(t.spacing.lg, t.spacing.md));
    column->setSpacing(t.spacing.md);
    // The report itself leads the thread.
    column->addWidget(reportSheetLabel(u"reportCommentParentSender"_s, m_report.senderName,
                                       t.text.bodyMedium.withWeight(QFont::DemiBold),
                                       t.scheme.onSurface, list));
    column->addWidget(commentSheetBody(m_report.message, list));
    column->addSpacing(t.spacing.lg);
    // An empty thread still shows the report above this line, so the user sees what the first
    // comment would answer.
    if (state.comments.isEmpty()) {
        QLabel *empty = reportSheetLabel(u"reportCommentEmpty"_s, l10n.reportCommentEmpty(),
                                         t.text.caption, t.hintColor, list);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty);
    }
    for (const CommentResponse &comment : state.comments)
        column->addWidget(buildComment(comment, list));
    // The list widget is stretched to the height of the scroll area, so a short thread needs this
    // to keep its cards at the top instead of spreading them out.
    column->addStretch(1);
    scroll->setWidget(list);
    m_listLayout->addWidget(scroll, 1);
}

// Builds the card of one comment: author and actions, the body, then the edited mark and reaction
// chips where they apply. The comment is a reference into renderList's local copy of the state, so
// handlers that run later must capture copies.
QWidget *ReportCommentSideSheet::buildComment(const CommentResponse &comment, QWidget *parent)
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const QString viewer = m_container.read(roomViewerProvider).id.value_or(QString());
    auto *card = new QWidget(parent);
    card->setObjectName(u"reportComment_"_s + comment.id);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(QMargins());
    column->setSpacing(t.spacing.xs);
    auto *top = new QHBoxLayout;
    top->addWidget(reportSheetLabel(u"reportCommentAuthor"_s, comment.userName,
                                    t.text.bodyMedium.withWeight(QFont::DemiBold),
                                    t.scheme.onSurface, card),
                   1);
    // The emoji picker and the delete question can outlast both this card and the sheet. Their
    // handlers therefore hold the sheet weakly and the comment by id, never the card.
    const QPointer<ReportCommentSideSheet> self(this);
    const QString id = comment.id;
    top->addWidget(commentSheetTextButton(
        u"reportCommentReact"_s, l10n.chatPageSheetReact(),
        [self, id] {
            if (!self)
                return;
            CommonEmojiPicker::showAsDialog(
                self->m_container, self, [self, id](const QString &emoji) {
                    if (!self)
                        return;
                    // The thread is read when the emoji is picked, not when the dialog opened, so
                    // the choice rests on the current reactions. An emoji the viewer has already
                    // given is taken back by its reaction id; any other is added.
                    CommentNotifier &thread = self->m_container.read(
                        commentListProvider(commentSheetKey(self->m_report, self->m_slug))
                            .notifier());
                    const QString me =
                        self->m_container.read(roomViewerProvider).id.value_or(QString());
                    for (const CommentResponse &c : thread.state().comments)
                        if (c.id == id)
                            for (const CommentReact &r : c.reacts)
                                if (r.userId == me && r.type == emoji) {
                                    startDetached(thread.removeCommentReact(id, r.id));
                                    return;
                                }
                    startDetached(thread.reactComment(id, emoji));
                });
        },
        card));
    // Without the second test, a missing viewer id, which is read as an empty string, would match
    // a comment whose author id is empty.
    if (comment.userId == viewer && !viewer.isEmpty()) {
        // The whole comment is copied into the handler, because the one passed in is gone once
        // renderList returns. Plain this is enough here: the button is a child of the sheet and
        // startEdit runs straight through.
        top->addWidget(commentSheetTextButton(
            u"reportCommentEdit"_s, l10n.reportCommentEditAction(),
            [this, comment] { startEdit(comment); }, card));
        top->addWidget(commentSheetTextButton(
            u"reportCommentDelete"_s, l10n.pendingCardDelete(),
            [self, id] { startDetached(runDelete(self, id)); }, card));
    }
    column->addLayout(top);
    column->addWidget(commentSheetBody(comment.content, card));
    // The gap must be greater than the limit, not equal to it. Created at 10'000'000 and updated
    // at 12'000'000 gives 2'000'000 and no mark; one microsecond more and the mark appears.
    const bool edited =
        comment.updatedAt.micros() - comment.createdAt.micros() > kCommentEditedAfterMicros;
    if (edited) {
        QLabel *mark = reportSheetLabel(u"reportCommentEdited"_s, l10n.reportCommentEdited(),
                                        t.text.bodySmall, t.scheme.onSurfaceVariant, card);
        QFont italic = mark->font();
        italic.setItalic(true);
        mark->setFont(italic);
        column->addWidget(mark);
    }
    if (!comment.reacts.isEmpty()) {
        // One chip per kind, in order of first appearance, with its count.
        QStringList kinds;
        // Reactions a, b, a give the kinds a, b, and from them the chips "a 2" and "b 1".
        // Appending on first sight keeps the chips in a steady order when counts change.
        for (const CommentReact &r : comment.reacts)
            if (!kinds.contains(r.type))
                kinds.append(r.type);
        auto *chips = new QHBoxLayout;
        for (const QString &kind : kinds) {
            const qsizetype n =
                std::count_if(comment.reacts.cbegin(), comment.reacts.cend(),
                              [&kind](const CommentReact &r) { return r.type == kind; });
            chips->addWidget(reportSheetLabel(u"reportCommentReaction"_s,
                                              kind + u' ' + QString::number(n), t.text.bodySmall,
                                              t.scheme.onSurface, card));
        }
        chips->addStretch(1);
        column->addLayout(chips);
    }
    return card;
}

// Static, with its arguments by value, so that nothing in the coroutine rests on the sheet still
// being there after the question is answered.
QCoro::Task<> ReportCommentSideSheet::runDelete(QPointer<ReportCommentSideSheet> self,
                                                QString commentId)
{
    if (!self)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::of(self);
    ConfirmDialogOptions options;
    options.confirmBgColor = theme().scheme.error;
    options.cancelText = l10n.cancel();
    auto asking =
        showCommonConfirmDialog(self, l10n.reportCommentDeleteTitle(),
                                l10n.reportCommentDeleteText(), l10n.pendingCardDelete(), options);
    const bool confirmed = co_await std::move(asking);
    // If the sheet was closed while the question was open, nothing is deleted, even when the
    // answer was yes.
    if (!self || !confirmed)
        co_return;
    CommentNotifier *thread = &self->m_container.read(
        commentListProvider(commentSheetKey(self->m_report, self->m_slug)).notifier());
    auto deleting = thread->deleteComment(std::move(commentId));
    // Nothing of the sheet is touched after this point. The changed list, or the refusal, reaches
    // it through the thread subscription.
    co_await std::move(deleting);
}

// Finishes when the side sheet call does and drops its result. The width is worked out once, on
// opening: a desktop window 1600 wide gives 560, and any other window its full width.
QCoro::Task<> showReportComments(ProviderContainer &container, ChatMessage report, QString slug,
                                 QWidget *context)
{
    const QWidget *window = context ? context->window() : nullptr;
    const qreal windowWidth = window ? window->width() : 0;
    const qreal width = ScreenSizeUtil::isDesktopSize(context) ? windowWidth * 0.35 : windowWidth;
    AppSideSheet::RightOptions options;
    options.sheetBorderRadius = 5;
    options.sheetColor = theme().scheme.surface;
    auto showing = AppSideSheet::right(
        new ReportCommentSideSheet(container, std::move(report), std::move(slug)), context, width,
        options);
    (void)co_await std::move(showing);
}

} // namespace tavrin

#include "moc_report_comment_side_sheet.cpp"
