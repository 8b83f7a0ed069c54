/*
 * Runs the report editor's side sheet from seeding its text to sending, saving or closing it.
 * open() builds the guarded sheet, loads the text and leaves the first state flags to a later turn
 * of the event loop; from then on edits and file changes go into the notifier's state, and a
 * listener on that state schedules render(). Sending, saving and rewriting are coroutines that
 * test a QPointer to the editor after their wait. m_seeding and m_insertingMention keep the code's
 * own document changes from being taken for typing, and m_closing lets the sheet close once.
 */
#include "features/chat/presentation/report_page/sub_report_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/keyword_mention_suggestion_overlay.h"
#include "features/chat/presentation/composer/member_mention_list.h"
#include "features/chat/presentation/message_notifier.h"
#include "features/chat/presentation/report/report_providers.h"
#include "features/chat/presentation/report_page/report_editor_metrics.h"
#include "features/chat/presentation/report_page/report_page_logging.h"
#include "features/chat/presentation/room_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/pickers/schedule_picker_dialog.h"
#include "shared/rich_text/composer_close_guard.h"
#include "shared/rich_text/composer_side_sheet.h"
#include "shared/rich_text/mention_picker_overlay.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/palette_colours.h"
#include "shared/theme/theme_controller.h"
#include "utils/mention/mention_trigger.h"
#include "utils/rich_text/mention_embeds.h"
#include "utils/rich_text/quill_delta_parser.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

/// The pickers' scope word: one pair of pickers per conversation's editor.
const QString kSubReportMentionScope = u"sub_report"_s;

AppToast::Options subReportErrorToast(std::optional<QString> subtitle = std::nullopt)
{
    AppToast::Options options;
    options.isError = true;
    options.subtitle = std::move(subtitle);
    return options;
}

/// Lies over the sheet (or its editor) while it works: the surface colour at
/// `opacity` with a spinner; it takes every click meant for what it covers.
class SubReportCover final : public QWidget {
public:
    SubReportCover(qreal opacity, QWidget *parent)
        : QWidget(parent)
        , m_opacity(opacity)
        , m_spinner(new AppLoadingIndicator(35, std::nullopt, 3, this))
    {
        // An unhandled mouse event climbs to the parent widget in Qt, which here is the sheet the
        // cover is meant to shield.
        setAttribute(Qt::WA_NoMousePropagation);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Read at each paint, so a theme change shows with the next repaint.
        QColor fill = theme().scheme.surface;
        fill.setAlphaF(float(m_opacity));
        painter.fillRect(rect(), fill);
    }
    void resizeEvent(QResizeEvent *) override
    {
        // No layout holds the spinner, so it is centred by hand: in a width of 300 a spinner 36
        // wide starts at 132.
        const QSize s = m_spinner->sizeHint();
        m_spinner->setGeometry(
            QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }

private:
    qreal m_opacity;
    AppLoadingIndicator *m_spinner;
};

QString subReportCompactJson(const QJsonArray &ops)
{
    return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
}

} // namespace

// The top section and the footer are built here without a parent, before any sheet exists; open()
// hands them over through the sheet's options.
SubReportSideSheet::SubReportSideSheet(ProviderContainer &container, SubReportSideSheetArgs args)
    : m_container(container)
    , m_args(std::move(args))
{
    // A draft id wins over the editing flag, so arguments with both set edit the draft.
    m_mode = m_args.draftId            ? SubReportMode::ServerDraft
             : m_args.isEditingMessage ? SubReportMode::SentReport
                                       : SubReportMode::NewReport;
    // Kept as a list beside the state's set of initial ids, because a set has no order and removed
    // ids go out in the report's order.
    if (m_args.initialAttachments)
        for (const Attachment &a : *m_args.initialAttachments)
            m_initialOrder.append(a.id);
    // The composer state, the rewrite and the translation toggle live as
    // long as the sheet and start over with the next one.
    m_stateSub =
        m_container.listen(subReportSideSheetProvider(m_args.slug),
                           [this](const SubReportSideSheetState &) { m_binding.schedule(); });
    m_rewriteSub = m_container.listen(messageRefactorProvider,
                                      [this](const MessageRefactorState &) { onRewriteState(); });
    // The callback is empty because the subscription alone is wanted.
    m_translationSub = m_container.listen(draftTranslationProvider(m_args.slug),
                                          [](const DraftTranslationState &) {});
    buildTop();
    buildFooter();
}

SubReportSideSheet::~SubReportSideSheet()
{
    m_alive.invalidate();
}

SubReportSideSheetNotifier &SubReportSideSheet::notifier() const
{
    return m_container.read(subReportSideSheetProvider(m_args.slug).notifier());
}

// Gives a reference to live state. Code that changes the notifier and still needs the earlier
// values takes a copy, as send() and save() do.
const SubReportSideSheetState &SubReportSideSheet::state() const
{
    return m_container.read(subReportSideSheetProvider(m_args.slug));
}

SubReportActions SubReportSideSheet::actions() const
{
    return subReportActions(m_mode, state(), m_container.read(messageRefactorProvider),
                            hasChanges());
}

void SubReportSideSheet::buildTop()
{
    m_top = new QWidget;
    m_top->setObjectName(u"subReportTop"_s);
    auto *column = new QVBoxLayout(m_top);
    column->setContentsMargins(QMargins());
    column->setSpacing(theme().spacing.xs);
    m_members = std::make_unique<MemberMentionList>(
        m_container, *m_top,
        MemberMentionList::Options{u"subReportMemberList"_s, [this] { renderMembers(); },
                                   [this] { acceptMember(); }});
    m_members->view()->setMaximumWidth(reportEditorMetrics().suggestionWidth);
    column->addWidget(m_members->view());
    m_keywordList = new KeywordMentionSuggestionOverlay::View(m_top);
    m_keywordList->setObjectName(u"subReportKeywordList"_s);
    m_keywordList->setMaximumWidth(reportEditorMetrics().suggestionWidth);
    // A hidden widget takes no room in the column, so the list costs no space until
    // renderKeywords() shows it.
    m_keywordList->hide();
    column->addWidget(m_keywordList);
}

void SubReportSideSheet::buildFooter()
{
    const AppTheme &t = theme();
    m_footer = new QWidget;
    m_footer->setObjectName(u"subReportActions"_s);
    auto *column = new QVBoxLayout(m_footer);
    column->setContentsMargins(QMargins());
    column->setSpacing(t.spacing.sm);

    m_seedFailed = new QWidget(m_footer);
    m_seedFailed->setObjectName(u"subReportSeedFailed"_s);
    auto *notice = new QHBoxLayout(m_seedFailed);
    notice->setContentsMargins(QMargins());
    auto *icon = new QLabel(m_seedFailed);
    icon->setPixmap(CommonSvg::pixmap(u"assets/svgs/cloud_exclamation.svg"_s,
                                      QSize(t.iconSize.md, t.iconSize.md),
                                      m_seedFailed->devicePixelRatioF(), t.scheme.error));
    notice->addWidget(icon, 0, Qt::AlignTop);
    m_seedFailedText = new QLabel(m_seedFailed);
    m_seedFailedText->setWordWrap(true);
    // QLabel would otherwise decide from the look of the string whether it is rich text.
    m_seedFailedText->setTextFormat(Qt::PlainText);
    bindLabelStyle(m_seedFailedText, t.text.bodySmall,
                   [](const AppTheme &theme) { return theme.scheme.error; });
    notice->addWidget(m_seedFailedText, 1);
    m_seedFailed->hide();
    column->addWidget(m_seedFailed);

    auto *row = new QHBoxLayout;
    // No sheet exists yet while the constructor runs, so there is no widget to pass. The gap is
    // chosen once here, while renderActions() asks again with the sheet.
    row->setSpacing(ScreenSizeUtil::isDesktopSize(nullptr) ? reportEditorMetrics().desktopActionGap
                                                           : reportEditorMetrics().narrowActionGap);
    // Buttons are made bare; renderActions() later gives them their visibility, texts and actions.
    const auto button = [this](const QString &name, CommonButton::Options o) {
        o.height = reportEditorMetrics().actionHeight;
        auto *b = new CommonButton(std::move(o), {}, m_footer);
        b->setObjectName(name);
        return b;
    };
    CommonButton::Options ai;
    ai.leadingIconPath = u"assets/svgs/ai_generate_icon.svg"_s;
    // The square form of a narrow window draws the icon alone.
    ai.iconPath = ai.leadingIconPath;
    m_aiButton = button(u"subReportAi"_s, ai);
    m_laterButton = button(u"subReportSendLater"_s, {});
    CommonButton::Options alarm;
    alarm.iconPath = u"assets/svgs/alarm_icon.svg"_s;
    alarm.width = reportEditorMetrics().actionHeight;
    m_scheduleButton = button(u"subReportSchedule"_s, alarm);
    m_sendButton = button(u"subReportSendNow"_s, {});
    m_updateButton = button(u"subReportUpdate"_s, {});
    row->addWidget(m_aiButton, 1);
    // The label button and the clock button share one stretch unit, so together they get the same
    // share of the row as "Send Now".
    auto *split = new QHBoxLayout;
    split->setSpacing(t.spacing.xxs);
    split->addWidget(m_laterButton, 1);
    split->addWidget(m_scheduleButton);
    row->addLayout(split, 1);
    row->addWidget(m_sendButton, 1);
    row->addWidget(m_updateButton, 1);
    column->addLayout(row);
}

// The order matters: the covers must exist before the first render(), and the text is seeded
// before cursor changes are connected, so that placing the first caret does not run
// trackMentions(). Null means no sheet was opened, and the caller must then delete this object.
ComposerSideSheet *SubReportSideSheet::open(QWidget *context)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    ComposerSideSheet::Options options;
    options.topSection = m_top;
    options.footer = m_footer;
    options.placeholder = l10n.reportEditorHint();
    options.chooser = m_container.read(composerFileChooserProvider);
    options.camera = m_container.read(composerCameraProvider);
    options.onAddAttachment = [this](PickedAttachment picked) {
        startDetached(addFileAndUpload(std::move(picked)), this, [] {});
    };
    options.onRemoveAttachment = [this](QString id) { removeFile(id); };
    options.onRetryUpload = [this](QString id) {
        startDetached(uploadFile(std::move(id)), this, [] {});
    };
    options.onClearImages = [this] { clearImages(); };

    ComposerCloseGuard::Hooks hooks;
    hooks.isMutating = [this] { return state().isBusy(); };
    hooks.canSave = [this] { return !state().isEmpty; };
    hooks.hasChanges = [this] { return hasChanges(); };
    // Stricter than canSave: content is not enough while a file uploads or has failed, or when the
    // stored body did not load.
    hooks.canCommit = [this] {
        return !state().isEmpty && !subReportHasUnfinishedFiles(state()) && !state().seedFailed;
    };
    // Built on demand, because m_sheet is filled in only after the hooks have been handed over.
    hooks.closePrompt = [this] {
        const AppLocalizations &texts = AppLocalizations::of(m_sheet.data());
        const bool fresh = m_mode == SubReportMode::NewReport;
        return ComposerCloseGuard::ClosePrompt{
            texts.reportEditorSaveChangesTitle(),
            fresh ? texts.reportEditorSavePromptNew() : texts.reportEditorSavePromptEdit(),
            fresh ? texts.reportEditorSaveDraft() : texts.reportEditorUpdate(),
            fresh ? texts.reportEditorNotNow() : texts.reportEditorDiscard()};
    };
    hooks.blockedClosePrompt = [this]() -> std::optional<ComposerCloseGuard::ClosePrompt> {
        const AppLocalizations &texts = AppLocalizations::of(m_sheet.data());
        const bool fresh = m_mode == SubReportMode::NewReport;
        return ComposerCloseGuard::ClosePrompt{texts.reportEditorBlockedTitle(),
                                               fresh ? texts.reportEditorBlockedNew()
                                                     : texts.reportEditorBlockedEdit(),
                                               texts.reportEditorCloseAnyway(), texts.cancel()};
    };
    hooks.onSave = [this]() -> QCoro::Task<> { return saveFromPrompt(); };
    // For a service draft or a sent report the body call does nothing; the file call still runs
    // and tells the notifier that this is no new report.
    hooks.persistDraftBeforeClose = [this] {
        saveDraftBody();
        saveDraftFiles();
    };

    const OpenedComposerSheet opened =
        openGuardedComposerSheet(m_container, context, std::move(options), std::move(hooks));
    m_sheet = opened.sheet;
    m_sheetObject = opened.sheet;
    m_guard = opened.guard;
    if (!m_sheet)
        return nullptr;
    // From here the sheet owns this object and destroys it with itself, which is why the
    // coroutines must test their QPointer after each wait.
    setParent(m_sheet);
    m_sheet->setObjectName(u"subReportSideSheet"_s);
    // At 0.6 the text still shows through while the sheet works; the opaque second cover hides an
    // editor whose full text is on its way.
    m_cover = new SubReportCover(0.6, m_sheet);
    m_cover->setObjectName(u"subReportBusyCover"_s);
    m_editorCover = new SubReportCover(1.0, m_sheet);
    m_editorCover->setObjectName(u"subReportAwaitingCover"_s);
    // The sheet is watched for changes of size and layout, the editor for its keys.
    m_sheet->installEventFilter(this);
    QuillTextEdit *edit = m_sheet->editor();
    edit->installEventFilter(this);
    m_filteredEditor = edit;
    seed();
    connect(edit, &QTextEdit::cursorPositionChanged, this, [this] { trackMentions(); });
    m_binding = bindView(m_sheet, [this] { render(); });
    // Runs at a later turn of the event loop, once the opening call has returned, so the state
    // changes it makes do not fall into the middle of opening. Tied to m_sheet, it is dropped if
    // the sheet is destroyed first.
    QTimer::singleShot(0, m_sheet, [this] { afterFirstFrame(); });
    qCInfo(lcReportPage) << "editor opened" << int(m_mode);
    return m_sheet;
}

QString SubReportSideSheet::documentJson() const
{
    return m_sheet ? QString::fromUtf8(m_sheet->editor()->bodyJson()) : QString();
}

// Drops one closing line break and no more: "ab\n" gives "ab", "ab\n\n" gives "ab\n". Cutting at
// the end leaves earlier positions as they are, so trackMentions() can index this text by the
// caret.
QString SubReportSideSheet::plainText() const
{
    if (!m_sheet)
        return {};
    QString text = m_sheet->editor()->toPlainText();
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// When expandedBody() yields nothing, the operations go out as JSON with mention embeds turned
// back into tokens, the reverse of what subReportDocumentOps() does on loading.
QString SubReportSideSheet::bodyForSending() const
{
    const QJsonArray ops = QJsonDocument::fromJson(documentJson().toUtf8()).array();
    const QString body = expandedBody(ops, false);
    return body.isEmpty() ? subReportCompactJson(mentionEmbedsToTokens(ops)) : body;
}

// Fills the editor once, from the device draft or from the body in the arguments, and puts the
// caret at the start. reseed() replaces the text later on.
void SubReportSideSheet::seed()
{
    QuillTextEdit *edit = m_sheet->editor();
    m_seeding = true;
    if (m_mode == SubReportMode::NewReport) {
        // The device draft keeps the editor's own delta, embeds in place.
        const std::optional<QString> stored = notifier().loadDraftBody();
        // Without a decodable draft nothing is loaded and the editor stays as the sheet made it.
        if (const std::optional<QJsonArray> ops = QuillDeltaParser::tryDecodeOps(stored))
            edit->loadOps(QuillDeltaParser::normalizeOps(*ops));
    } else {
        edit->loadOps(subReportDocumentOps(m_args.initialContent));
    }
    m_seeding = false;
    QTextCursor start = edit->textCursor();
    start.setPosition(0);
    edit->setTextCursor(start);
    // Connected after loading, so the seeded text is neither saved as a draft nor counted as an
    // edit.
    followDocument();
    // The baseline is the editor's own JSON, not initialContent: loading may change the form of a
    // body, and a comparison with the source would then report an edit nobody made.
    if (m_mode == SubReportMode::SentReport)
        m_baselineBody = documentJson();
}

void SubReportSideSheet::afterFirstFrame()
{
    if (!m_sheet)
        return;
    const ReportEditorFlags flags = reportEditorFlags(plainText(), 0);
    // Empty text fills both empty flags because no file is counted yet;
    // populateInitialAttachments() and restoreDraftFiles() set the first one anew once they have
    // listed theirs.
    notifier().setEditorFlags(flags.textIsEmpty, flags.overWordLimit, flags.textIsEmpty);
    if (m_mode != SubReportMode::NewReport)
        notifier().setSeedFailed(subReportSeedDroppedContent(m_args.initialContent, plainText()));
    if (m_args.initialAttachments && !m_args.initialAttachments->isEmpty())
        populateInitialAttachments();
    if (m_mode == SubReportMode::SentReport && m_args.contentTruncated &&
        m_args.onRequestFullContent) {
        // Set before the request goes out, because onRoomState() ignores the room while nothing is
        // awaited and an answer could come at once.
        notifier().setEditAwaitingFullContent(true);
        m_roomSub = m_container.listen(
            messageListProvider(m_args.slug), [this](const MessageState &) { onRoomState(); },
            FireImmediately::No);
        m_args.onRequestFullContent();
        // The listener does not fire on subscribing, so this call covers a room that already holds
        // the full text.
        onRoomState();
    }
    if (m_mode == SubReportMode::NewReport) {
        // A QCoro task starts running when it is called, so the draft's files are listed before
        // the first pick joins them. After that the two chains upload side by side.
        startDetached(restoreDraftFiles(), this, [] {});
        if (!m_args.initialPicks.isEmpty())
            startDetached(uploadInOrder(m_args.initialPicks), this, [] {});
    }
}

void SubReportSideSheet::followDocument()
{
    // A second connection would run onDocumentChanged() twice for each edit; send() may call this
    // again after a failure.
    if (!m_sheet || m_followingDocument)
        return;
    m_documentConnection =
        connect(m_sheet->editor(), &QTextEdit::textChanged, this, [this] { onDocumentChanged(); });
    m_followingDocument = true;
}

void SubReportSideSheet::stopFollowingDocument()
{
    disconnect(m_documentConnection);
    m_followingDocument = false;
}

void SubReportSideSheet::onDocumentChanged()
{
    // Text put in by reseed() arrives while the document is followed, but it is not typing and
    // must not touch the draft.
    if (m_seeding || !m_sheet)
        return;
    if (m_mode == SubReportMode::NewReport)
        saveDraftBody();
    publishFlags(m_mode == SubReportMode::SentReport);
}

// Writes to the notifier only when a flag differs, so typing within a text that keeps its flags
// changes no state. `always` asks for a redraw even then.
void SubReportSideSheet::publishFlags(bool always)
{
    const SubReportSideSheetState &current = state();
    const ReportEditorFlags flags = reportEditorFlags(plainText(), current.selectedFiles.size());
    if (flags.isEmpty != current.isEmpty || flags.textIsEmpty != current.textIsEmpty ||
        flags.overWordLimit != current.overWordLimit)
        notifier().setEditorFlags(flags.isEmpty, flags.overWordLimit, flags.textIsEmpty);
    // "Update" follows the text itself, not only the flags.
    if (always)
        m_binding.schedule();
}

// Replaces the whole text with the full body that arrived late or with a rewrite. The new text
// becomes the baseline, so hasChanges() sees no text edit afterwards; the caller must record it if
// the replacement itself is to count as one.
void SubReportSideSheet::reseed(const QString &body)
{
    if (!m_sheet)
        return;
    QuillTextEdit *edit = m_sheet->editor();
    // The textChanged connection can be live here, unlike in seed(). The flag silences it, and the
    // editor flags are published by hand below instead.
    m_seeding = true;
    edit->loadOps(subReportDocumentOps(body));
    m_seeding = false;
    QTextCursor start = edit->textCursor();
    start.setPosition(0);
    edit->setTextCursor(start);
    const ReportEditorFlags flags = reportEditorFlags(plainText(), state().selectedFiles.size());
    notifier().setEditorFlags(flags.isEmpty, flags.overWordLimit, flags.textIsEmpty);
    notifier().setSeedFailed(subReportSeedDroppedContent(body, plainText()));
    m_baselineBody = documentJson();
}

// Takes over the edited message once it arrives without seeMore. The awaiting flag is then
// cleared, so later room changes stop at the first test and cannot replace what has been typed
// since.
void SubReportSideSheet::onRoomState()
{
    if (!state().editAwaitingFullContent || !m_args.editingMessageId)
        return;
    const MessageState &room = m_container.read(messageListProvider(m_args.slug));
    for (const ChatMessage &m : room.messages) {
        if (m.id == *m_args.editingMessageId && !m.seeMore) {
            // Copied before the notifier is called, since m refers into the room provider's state.
            const QString body = m.message;
            notifier().setEditAwaitingFullContent(false);
            reseed(body);
            return;
        }
    }
}

void SubReportSideSheet::onRewriteState()
{
    const MessageRefactorState &rewrite = m_container.read(messageRefactorProvider);
    if (rewrite.error && !rewrite.error->isEmpty() && rewrite.error != m_shownRewriteError) {
        // Remembered before clearError(), whose state change can bring this listener back. Once
        // the error is gone the memory is reset, so the same message can be shown again for a
        // later attempt.
        m_shownRewriteError = rewrite.error;
        const QString text = *rewrite.error;
        const AppLocalizations &l10n = AppLocalizations::of(m_sheet.data());
        AppToast::show(l10n.reportEditorRegenerateFailed(), subReportErrorToast(text));
        m_container.read(messageRefactorProvider.notifier()).clearError();
    } else if (!rewrite.error) {
        m_shownRewriteError.reset();
    }
    m_binding.schedule();
}

// A new report or a service draft counts as changed whatever it holds; only a sent report is
// compared with its baseline.
bool SubReportSideSheet::hasChanges() const
{
    if (m_mode != SubReportMode::SentReport)
        return true;
    if (documentJson() != m_baselineBody)
        return true;
    const SubReportSideSheetState &current = state();
    QSet<QString> ids;
    // A file counts by its mapped upload id, or by its own id while it has none. Initial
    // attachment a plus a new file uploaded as x gives {a, x}, which differs from {a}; a new file
    // still uploading differs by its local id.
    for (const UploadedFile &file : current.selectedFiles)
        ids.insert(current.uploadedFileIds.value(file.id, file.id));
    return ids != current.initialAttachmentIds;
}

void SubReportSideSheet::saveDraftBody()
{
    // The device draft belongs to the conversation's new report, so the text of a service draft or
    // a sent report must not overwrite it.
    if (m_mode != SubReportMode::NewReport || !m_sheet)
        return;
    notifier().persistDraftBody(documentJson());
}

void SubReportSideSheet::saveDraftFiles()
{
    notifier().persistDraftFiles(m_mode != SubReportMode::NewReport);
}

void SubReportSideSheet::render()
{
    if (!m_sheet)
        return;
    const AppLocalizations &l10n = AppLocalizations::of(m_sheet.data());
    const SubReportSideSheetState &current = state();
    // The sheet's own surface, in either theme (not the platform's window colour).
    fillBackground(m_sheet, theme().scheme.surface);
    // The notice waits while the full text is on its way: a cut body may fail to load where the
    // full one succeeds.
    m_seedFailed->setVisible(current.seedFailed && !current.editAwaitingFullContent);
    m_seedFailedText->setText(l10n.reportEditorSeedFailed());
    renderActions();
    renderFiles();
    renderCover();
}

void SubReportSideSheet::renderActions()
{
    const AppLocalizations &l10n = AppLocalizations::of(m_sheet.data());
    const SubReportActions a = actions();
    const bool desktop = ScreenSizeUtil::isDesktopSize(m_sheet);
    // A button is switched off here by giving it an empty action.
    const auto when = [](bool enabled, ButtonAction action) {
        return enabled ? std::move(action) : ButtonAction();
    };
    // A draft on a desktop window is sent without a rewrite: no AI control there.
    const bool showAi = !(m_mode == SubReportMode::ServerDraft && desktop);
    // In a narrow window the rewrite button shrinks to a square only when it shares the row with
    // send or update controls; alone it keeps its label.
    const bool square = !desktop && (a.showSendControls || a.showUpdate);
    m_aiButton->setVisible(showAi);
    m_aiButton->setLabel(square        ? QString()
                         : a.rewritten ? l10n.reportEditorRegenerate()
                                       : l10n.reportEditorAiGenerate());
    m_aiButton->setTooltipText(a.rewritten ? l10n.reportEditorRegenerate()
                                           : l10n.reportEditorAiGenerate());
    // Equal minimum and maximum fix the width; 0 and QWIDGETSIZE_MAX lift both limits again when
    // the window grows.
    m_aiButton->setMinimumWidth(square ? reportEditorMetrics().actionHeight : 0);
    m_aiButton->setMaximumWidth(square ? reportEditorMetrics().actionHeight : QWIDGETSIZE_MAX);
    m_aiButton->setAction(when(a.aiEnabled, [this] { return regenerate(); }));
    m_laterButton->setVisible(a.showSendControls);
    m_scheduleButton->setVisible(a.showSendControls);
    m_sendButton->setVisible(a.showSendControls);
    // The label follows the chosen time because sendLater() passes that time on; without one, the
    // same button saves a draft with no new schedule.
    m_laterButton->setLabel(state().scheduledAt ? l10n.reportEditorScheduleSend()
                                                : l10n.reportEditorSendLater());
    m_scheduleButton->setTooltipText(l10n.reportEditorPickTime());
    m_sendButton->setLabel(l10n.reportEditorSendNow());
    m_laterButton->setAction(when(a.sendEnabled, [this] { return sendLater(); }));
    m_scheduleButton->setAction(when(a.sendEnabled, [this] { return chooseSchedule(); }));
    m_sendButton->setAction(when(a.sendEnabled, [this] { return send(); }));
    m_updateButton->setVisible(a.showUpdate);
    m_updateButton->setLabel(l10n.reportEditorUpdate());
    m_updateButton->setAction(when(a.updateEnabled, [this] { return send(); }));
}

void SubReportSideSheet::renderCover()
{
    // A rewrite keeps its own loading flag in another provider, so both are tested.
    const bool covered = state().isBusy() || m_container.read(messageRefactorProvider).isLoading;
    m_cover->setVisible(covered);
    m_editorCover->setVisible(state().editAwaitingFullContent);
    // Keys go nowhere while the sheet works: the cover takes the clicks, the
    // disabled editor the typing.
    m_sheet->editorView()->setEnabled(!covered && !state().editAwaitingFullContent);
    placeCovers();
}

void SubReportSideSheet::placeCovers()
{
    if (!m_sheet)
        return;
    m_cover->setGeometry(m_sheet->rect());
    m_cover->raise();
    QWidget *editorView = m_sheet->editorView();
    // The cover is a child of the sheet, so the editor's corner is mapped into the sheet's
    // coordinates however deeply the editor is nested.
    m_editorCover->setGeometry(
        QRect(editorView->mapTo(m_sheet.data(), QPoint(0, 0)), editorView->size()));
    m_editorCover->raise();
    // Raised once more when shown, so that the busy cover also lies over the editor's cover.
    if (m_cover->isVisible())
        m_cover->raise();
}

// Leads key presses to paste() or to a usable mention list, members before keywords, and leaves
// the rest to the editor; returning true keeps a key from reaching it. Covers are placed one turn
// later, when the layout has dealt with the event that set this off.
bool SubReportSideSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Compared as a plain object: the sheet's own events reach this filter
    // while it is being destroyed, when it is no longer a ComposerSideSheet.
    if (watched == m_sheetObject &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        QTimer::singleShot(0, this, [this] { placeCovers(); });
    if (watched != m_filteredEditor.data() || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The key is consumed even when the clipboard holds no picture, since paste() then inserts the
    // text itself.
    if (key->matches(QKeySequence::Paste)) {
        startDetached(paste(), this, [] {});
        return true;
    }
    // Shift with Enter goes to the editor even while a list is open.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       !(key->modifiers() & Qt::ShiftModifier);
    const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    if (!enter && !arrow)
        return QObject::eventFilter(watched, event);
    const int delta = key->key() == Qt::Key_Up ? -1 : 1;
    if (m_members->usable()) {
        if (enter)
            acceptMember();
        else
            m_members->moveHighlight(delta);
        return true;
    }
    if (keywordListUsable()) {
        if (enter) {
            acceptKeyword();
        } else {
            const int count = int(m_keywordState.filtered.size());
            // keywordListUsable() has ruled out an empty list, so the upper bound is at least 0.
            // With three entries, Down at 2 stays at 2 and Up at 0 stays at 0.
            m_keywordHighlight = std::clamp(m_keywordHighlight + delta, 0, count - 1);
            renderKeywords();
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Mentions --------------------------------------------------------------------

KeywordMentionInputNotifier &SubReportSideSheet::keywords()
{
    const KeywordMentionInputKey key{kSubReportMentionScope, m_args.slug};
    // Subscribed at first use and before the notifier is handed out, so the listener is in place
    // for the caller's first query. It keeps m_keywordState as a copy that the other keyword
    // methods read.
    if (!m_keywordSub.isActive())
        m_keywordSub = m_container.listen(keywordMentionInputNotifierProvider(key),
                                          [this](const KeywordPickerState &picker) {
                                              m_keywordState = picker;
                                              renderKeywords();
                                          });
    return m_container.read(keywordMentionInputNotifierProvider(key).notifier());
}

bool SubReportSideSheet::keywordListUsable() const
{
    return m_keywordState.isOpen && !m_keywordState.filtered.isEmpty();
}

// Looks for an open @ or # word at the caret and opens, updates or closes the matching list. A
// selection counts as no word, so it closes both.
void SubReportSideSheet::trackMentions()
{
    // insertEmbedAtTrigger() moves the caret in several steps, and following them could open a
    // list again on half-replaced text.
    if (!m_sheet || m_insertingMention || m_seeding)
        return;
    const QuillTextEdit *edit = m_sheet->editor();
    const QTextCursor caret = edit->textCursor();
    const QString text = plainText();
    const int at = caret.position();
    const std::optional<MentionQuery> member =
        caret.hasSelection() ? std::nullopt : mentionQueryAt(text, at, u'@');
    if (member)
        m_members->follow(MentionInputKey{kSubReportMentionScope, m_args.slug}, member->trigger,
                          member->query);
    else
        m_members->close();
    const std::optional<MentionQuery> keyword =
        caret.hasSelection() ? std::nullopt : mentionQueryAt(text, at, u'#');
    if (keyword) {
        // A new trigger or query brings other matches, where the old index would mark an unrelated
        // keyword. A caret move that changes neither keeps the highlight.
        if (m_keywordState.triggerIndex != keyword->trigger ||
            m_keywordState.query != keyword->query)
            m_keywordHighlight = 0;
        startDetached(keywords().updateQuery(keyword->trigger, keyword->query), this, [] {});
    } else if (m_keywordState.isOpen || m_keywordState.triggerIndex >= 0) {
        // Reached only while a list is open or a trigger is still held, so text without a keyword
        // does not keep closing the picker.
        keywords().close();
    }
}

void SubReportSideSheet::renderMembers()
{
    m_members->render(m_members->state().isOpen);
}

void SubReportSideSheet::renderKeywords()
{
    const bool open = KeywordMentionSuggestionOverlay::shows(m_keywordState);
    m_keywordList->setVisible(open);
    if (!open)
        return;
    KeywordMentionSuggestionOverlay::Value value =
        KeywordMentionSuggestionOverlay::valueOf(m_keywordState, m_keywordHighlight);
    value.onPicked = [this](const MentionableKeyword &keyword) { acceptKeyword(keyword); };
    value.maxWidth = KeywordMentionSuggestionOverlay::kReportComposerWidth;
    KeywordMentionSuggestionOverlay::show(*m_keywordList, std::move(value));
}

void SubReportSideSheet::acceptMember()
{
    // Member, trigger and query length are read before close(), which may reset the state they
    // come from.
    const std::optional<MentionableUser> member = m_members->highlighted();
    const int trigger = m_members->state().triggerIndex;
    const int queryLength = int(m_members->state().query.size());
    m_members->close();
    if (!member)
        return;
    insertEmbedAtTrigger(
        MentionEmbed::fromMention(member->id, member->name, member->profile).toInsert(), trigger,
        queryLength);
}

// A click passes the keyword itself; Enter passes none and takes the highlighted one. The argument
// is held by value, so it outlasts the list that close() may replace.
void SubReportSideSheet::acceptKeyword(std::optional<MentionableKeyword> picked)
{
    if (!keywordListUsable())
        return;
    // value_or() works out its argument even when a keyword was passed, so the filtered list must
    // not be empty; the test above sees to that.
    const MentionableKeyword keyword = picked.value_or(m_keywordState.filtered.at(
        std::clamp(m_keywordHighlight, 0, int(m_keywordState.filtered.size()) - 1)));
    const int trigger = m_keywordState.triggerIndex;
    const int queryLength = int(m_keywordState.query.size());
    keywords().close();
    insertEmbedAtTrigger(KeywordMentionEmbed::fromKeyword(keyword.id, keyword.name).toInsert(),
                         trigger, queryLength);
}

// Replaces the trigger and its query with an embed and a space. For "hi @an" with trigger 3 and
// query length 2, characterCount() is 7, three characters from position 3 are replaced, and the
// caret ends at 5, behind the space.
void SubReportSideSheet::insertEmbedAtTrigger(const QJsonObject &embedInsert, int trigger,
                                              int queryLength)
{
    if (!m_sheet)
        return;
    QuillTextEdit *edit = m_sheet->editor();
    const int length = int(edit->document()->characterCount());
    // characterCount() includes the document's closing separator, so a trigger at length - 1 or
    // beyond has no text to replace.
    if (trigger < 0 || trigger >= length - 1)
        return;
    const int replaced = std::clamp(queryLength + 1, 0, length - trigger - 1);
    m_insertingMention = true;
    QTextCursor cursor = edit->textCursor();
    // One edit block makes the replacement a single undo step.
    cursor.beginEditBlock();
    cursor.setPosition(trigger);
    cursor.setPosition(trigger + replaced, QTextCursor::KeepAnchor);
    // The document holds one placeholder character for the embed; the mention's data lies in the
    // character format.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      QuillDeltaParser::embedFormat(embedInsert));
    // The plain format keeps the embed's format from running on into the space, and the reset
    // further down does the same for what is typed next.
    cursor.insertText(u" "_s, QTextCharFormat());
    cursor.endEditBlock();
    cursor.setPosition(trigger + 2);
    edit->setTextCursor(cursor);
    edit->setCurrentCharFormat(QTextCharFormat());
    m_insertingMention = false;
}

// Actions ---------------------------------------------------------------------

QCoro::Task<> SubReportSideSheet::send()
{
    // Sends a new report or a draft, or updates a sent report. The button state may lag behind, so
    // the conditions are tested again here, and the sheet closes only when the callback reports
    // success.
    const QPointer<SubReportSideSheet> self(this);
    const SubReportSideSheetState current = state();
    // A body that did not load is never written over by the empty editor.
    if (current.isBusy() || current.seedFailed || !m_sheet)
        co_return;
    // Removing an attachment is itself a change to send, so a sent report left with neither text
    // nor files still passes the empty check below.
    const bool removedInitial = m_mode == SubReportMode::SentReport &&
                                subReportEditIds(current, m_initialOrder).removedUploadIds;
    if (plainText().trimmed().isEmpty() && current.selectedFiles.isEmpty() && !removedInitial)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::of(m_sheet.data());
    if (!current.selectedFiles.isEmpty()) {
        // Tested before failures: with one file uploading and another failed, the wait message is
        // the one shown.
        if (subReportHasUploadingFiles(current)) {
            AppToast::show(l10n.reportEditorWaitUploads());
            co_return;
        }
        if (subReportHasFailedFiles(current)) {
            AppToast::show(l10n.reportEditorUploadsFailed(), subReportErrorToast());
            co_return;
        }
    }
    // From here edits reach neither the device draft nor the flags, until a failed send takes up
    // following again.
    stopFollowingDocument();
    const QString body = bodyForSending();
    std::optional<QStringList> uploadIds;
    std::optional<QStringList> removed;
    // A sent report sends only what differs from its initial attachments; the other modes send the
    // full current list.
    if (m_mode == SubReportMode::SentReport) {
        const SubReportEditIds ids = subReportEditIds(current, m_initialOrder);
        uploadIds = ids.uploadIds;
        removed = ids.removedUploadIds;
    } else if (const QStringList ids = subReportCurrentUploadIds(current); !ids.isEmpty()) {
        uploadIds = ids;
    }
    notifier().startSending();
    auto sending = m_args.onSend(body, uploadIds, removed);
    const bool sent = co_await std::move(sending);
    if (!self)
        co_return;
    // The device draft is cleared only now, so a failed send leaves it in place.
    if (sent) {
        if (m_mode == SubReportMode::NewReport)
            notifier().clearPersistedDraft();
        closeSheet();
        co_return;
    }
    // The text stays for another try, and the editor follows it again.
    notifier().stopSending();
    followDocument();
    // Brings flags and draft up to date with the document, which was not followed during the send.
    publishFlags(true);
    saveDraftBody();
}

// Stores the report as a draft on the service. Unlike in send(), a failed file does not stop it:
// such a file adds no upload id, and the draft is saved without it.
QCoro::Task<> SubReportSideSheet::save(std::optional<Instant> scheduledAtOverride)
{
    const QPointer<SubReportSideSheet> self(this);
    const SubReportSideSheetState current = state();
    if (current.isBusy() || current.seedFailed || !m_sheet)
        co_return;
    if (subReportHasUploadingFiles(current)) {
        AppToast::show(AppLocalizations::of(m_sheet.data()).reportEditorWaitUploads(),
                       subReportErrorToast());
        co_return;
    }
    const QString body = bodyForSending();
    // The files in the sheet now, and only they: a removed attachment of the
    // draft stays removed, and no id goes twice.
    const QStringList ids = subReportCurrentUploadIds(current);
    const std::optional<QStringList> uploadIds =
        ids.isEmpty() ? std::nullopt : std::optional<QStringList>(ids);
    if (scheduledAtOverride)
        notifier().startSendingScheduled();
    else
        notifier().startSavingDraft();
    // A time passed in wins; otherwise a service draft keeps the time it already had, and a new
    // report gets none.
    const std::optional<QString> scheduledAt =
        scheduledAtOverride ? std::optional<QString>(scheduledAtOverride->toIsoString())
        : m_mode == SubReportMode::ServerDraft ? m_args.draftScheduledAt
                                               : std::nullopt;
    // Stays false when the callback for the mode is not set, so the sheet goes back to editing
    // instead of closing.
    bool saved = false;
    if (m_mode == SubReportMode::ServerDraft && m_args.onUpdateDraft) {
        auto updating = m_args.onUpdateDraft(*m_args.draftId, body, uploadIds,
                                             m_args.draftReplyToId, scheduledAt);
        saved = co_await std::move(updating);
    } else if (m_mode == SubReportMode::NewReport && m_args.onSaveDraft) {
        // Written to the device first, so the text is kept should saving on the service fail.
        saveDraftBody();
        saveDraftFiles();
        auto saving = m_args.onSaveDraft(body, uploadIds, std::nullopt, scheduledAt);
        saved = co_await std::move(saving);
    }
    if (!self)
        co_return;
    if (saved) {
        if (m_mode == SubReportMode::NewReport)
            notifier().clearPersistedDraft();
        closeSheet();
        co_return;
    }
    notifier().stopSaving();
}

QCoro::Task<> SubReportSideSheet::sendLater()
{
    co_await save(state().scheduledAt);
}

QCoro::Task<> SubReportSideSheet::chooseSchedule()
{
    const QPointer<SubReportSideSheet> self(this);
    std::optional<QDateTime> initial;
    // The picker works in local time, while the state keeps an instant; the choice is turned back
    // below.
    if (const std::optional<Instant> at = state().scheduledAt)
        initial = at->toDateTime().toLocalTime();
    auto asking = SchedulePickerDialog::show(m_sheet, initial);
    const std::optional<QDateTime> chosen = co_await std::move(asking);
    // A picker closed without a choice leaves an earlier time in place.
    if (!self || !chosen)
        co_return;
    // Only stores the time. Saving waits for a press of the later button, whose label changes with
    // it.
    if (const std::optional<Instant> at = Instant::fromDateTime(*chosen))
        notifier().setScheduledAt(*at);
}

QCoro::Task<> SubReportSideSheet::regenerate()
{
    const QPointer<SubReportSideSheet> self(this);
    if (!m_sheet || plainText().trimmed().isEmpty())
        co_return;
    // Checked before the request, so a text over the limit makes no call.
    if (reportWordCount(plainText()) > kReportRewriteWordLimit) {
        AppToast::show(AppLocalizations::of(m_sheet.data()).reportEditorOverLimit(),
                       subReportErrorToast());
        co_return;
    }
    MessageRefactorNotifier *rewrite = &m_container.read(messageRefactorProvider.notifier());
    auto rewriting = rewrite->refactor(bodyForSending());
    const std::optional<QString> text = co_await std::move(rewriting);
    // No answer or a blank one leaves the editor's text alone; an error in the rewrite state is
    // shown by onRewriteState().
    if (!self || !text || text->trimmed().isEmpty())
        co_return;
    reseed(*text);
    // reseed() has just reset the baseline, so this mark is what keeps "Update" available.
    if (m_mode == SubReportMode::SentReport)
        notifier().markContentReplaced();
    m_binding.schedule();
}

// Saving from the close prompt updates a sent report but stores the other two as drafts, so a new
// report does not go out just because its sheet was closed. With no time passed, a service draft
// keeps its own.
QCoro::Task<> SubReportSideSheet::saveFromPrompt()
{
    if (m_mode == SubReportMode::SentReport)
        co_await send();
    else
        co_await save(std::nullopt);
}

void SubReportSideSheet::closeSheet()
{
    // The sheet may outlast the closing call for a while, so the flag turns away a second request
    // to close the same route.
    if (m_closing || !m_sheet)
        return;
    m_closing = true;
    closeRouteOf(m_sheet);
}

QPointer<SubReportSideSheet> openSubReportSideSheet(ProviderContainer &container, QWidget *context,
                                                    SubReportSideSheetArgs args)
{
    if (!context)
        return nullptr;
    auto *editor = new SubReportSideSheet(container, std::move(args));
    // Deleted by hand because no sheet has become the editor's parent. After success the sheet
    // owns it, and the returned QPointer turns null when the sheet is destroyed.
    if (!editor->open(context)) {
        delete editor;
        return nullptr;
    }
    return editor;
}

} // namespace tavrin

#include "moc_sub_report_side_sheet.cpp"
