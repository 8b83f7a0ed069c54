/*
 * Builds the message composer and keeps its two inputs, a compact field and a rich editor, in step
 * with the attachments, voice clip, mentions, spelling, emoji and edit bar, each handled by its
 * own part. Edits of either input arrive in inputChanged, which refreshes the shared flags
 * (m_hasText, m_expandIcon, the edit's dirty state) and ends in renderComposer, where visibility,
 * enabled state and heights are derived from those flags and the parts' state. m_expanded tells
 * which input holds the current text, and m_seeding marks text put in by code so that it raises no
 * typing notice. The width picks a wide or narrow form, and a resize moves the same field between
 * them. A new slug or scope from the host is a conversation switch: the old draft must be saved
 * before m_config is replaced and the new one restored after it.
 */
#include "features/chat/presentation/composer/message_input_widget.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/composer/audio_recorder_notifier.h"
#include "features/chat/presentation/composer/compose_link_preview_card.h"
#include "features/chat/presentation/composer/composer_attachments_part.h"
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/composer/composer_chrome.h"
#include "features/chat/presentation/composer/composer_edit_bar.h"
#include "features/chat/presentation/composer/composer_emoji_part.h"
#include "features/chat/presentation/composer/composer_file_chips.h"
#include "features/chat/presentation/composer/composer_icon_button.h"
#include "features/chat/presentation/composer/composer_logging.h"
#include "features/chat/presentation/composer/composer_mention_pickers.h"
#include "features/chat/presentation/composer/composer_narrow_form.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/composer_spelling.h"
#include "features/chat/presentation/composer/composer_voice_part.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "l10n/app_localizations.h"
#include "shared/rich_text/composer_attachments.h"
#include "shared/rich_text/quill_editor_with_toolbar.h"
#include "shared/rich_text/quill_text_edit.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/rich_text/quill_delta_parser.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QSizePolicy>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Tallest the compact field gets before it scrolls, in lines.
constexpr int kComposerFieldMaxLines = 4;
// The expand button shows once the text takes more lines than this: two lines do not show it,
// three do.
constexpr int kComposerExpandIconLines = 2;
// Upper bound of the rich editor's height as a share of the window's: a window 1000 pixels high
// allows it 650.
constexpr double kComposerExpandedHeightShare = 0.65;

} // namespace

MessageInputWidget::MessageInputWidget(ProviderContainer &container, MessageInputHost &host,
                                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_host(host)
    , m_config(host.composerConfig())
    , m_clock(container.clock())
    , m_typing(container.clock(), [this](bool isTyping) {
        // The configuration is read when the notice fires, not when the callback is made, so a
        // notice follows the slug and the setting in force at that moment.
        if (!m_config.sendTypingNotices || m_config.slug.isEmpty())
            return;
        const ComposerTypingSender send = m_container.read(composerTypingSenderProvider);
        if (send)
            send(isTyping, m_config.slug);
    })
{
    // The widgets and parts must exist before anything below touches them. The draft comes next
    // and an open edit target after it, so the edit's content is what the user finds; the render
    // then shows the outcome of both.
    build();
    m_attachments->watch();
    m_voice->watch();
    m_spelling->watch();
    restoreDraft();
    if (const auto target = host.editTarget())
        startEdit(*target);
    renderComposer();
    m_attachments->watchHandoff();
    // After the first frame, as a draft restored above would be.
    QTimer::singleShot(0, this, [this] { consumePendingShare(); });
}

// The body runs while the members still exist, so each part can be stopped and closed and the
// draft read from the inputs before anything is torn down. An edit still open here withdraws its
// guard last.
MessageInputWidget::~MessageInputWidget()
{
    m_typing.stop();
    m_spelling->stop();
    m_voice->finishRecordingOnLeave();
    m_voice->stopPlayback();
    m_attachments->close();
    m_voice->close();
    m_mentions->close();
    m_editBar->stopAwaitingFullBody();
    saveDraft();
    if (m_editBar->isEditing())
        m_editBar->publishGuard(false);
}

const AppLocalizations &MessageInputWidget::texts() const
{
    // The application's language, never a locale of the composer's own.
    return AppLocalizations::of(this);
}

// False also while m_narrow is not made yet: build creates it near its end, and the parts made
// earlier can call back into a render path that asks this.
bool MessageInputWidget::isNarrow() const
{
    return m_narrow && m_narrow->isNarrow();
}

void MessageInputWidget::build()
{
    setObjectName(u"messageInputWidget"_s);
    setAcceptDrops(true);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(chatMetrics(theme()).composerPadding);
    m_column->setSpacing(chatMetrics(theme()).itemGap);

    // Created first because later steps use it: its previews take their place in the column,
    // stickers are attached through it, and the narrow form is given a reference to it. The
    // callback runs on a change of attachments, which can alter the draft, the edit's dirty state
    // and the buttons.
    m_attachments =
        std::make_unique<ComposerAttachmentsPart>(m_container, m_clock, partHost(), *this, [this] {
            syncDraftHolds();
            recomputeEditDirty();
            renderComposer();
        });
    m_editBar = std::make_unique<ComposerEditBar>(
        m_container, partHost(), *this, [this] { endEdit(); }, [this] { requestSend(); });
    // The order of the addWidget calls from here on is the order on screen, top to bottom: reply
    // and edit bar, previews, mention lists, spelling list, emoji panel, voice, link card, inputs.
    m_column->addWidget(m_editBar->replySlot());
    m_column->addWidget(m_editBar->bar());

    m_attachments->buildPreviews(m_column);

    m_mentions = std::make_unique<ComposerMentionPickers>(m_container, partHost(), *this);
    m_column->addWidget(m_mentions->memberList());
    m_column->addWidget(m_mentions->keywordList());

    m_spelling = std::make_unique<ComposerSpelling>(m_container, m_clock, partHost(), *this);
    m_column->addWidget(m_spelling->list(), 0, Qt::AlignLeft);

    m_emoji = std::make_unique<ComposerEmojiPart>(
        m_container, partHost(), *this,
        ComposerEmojiPart::Actions{
            [this](const QString &emoji) { insertEmoji(emoji); },
            [this](const Sticker &sticker) { m_attachments->attachSticker(sticker); }});
    m_column->addWidget(m_emoji->slot());

    m_voice = std::make_unique<ComposerVoicePart>(m_container, partHost(), *this, [this] {
        syncDraftHolds();
        renderComposer();
    });
    m_column->addWidget(m_voice->clipPanel());
    m_column->addWidget(m_voice->recordingBar());

    // A layout of its own keeps the link card's place in the column, so that rebuildLinkCard can
    // replace the card without working out an index.
    m_linkSlot = new QVBoxLayout;
    m_linkSlot->setContentsMargins(QMargins());
    m_column->addLayout(m_linkSlot);
    rebuildLinkCard();

    buildInputs();
    // Made after the inputs and lists because it takes pointers to them: it moves the field and
    // floats the lists when the form changes.
    m_narrow = std::make_unique<ComposerNarrowForm>(
        m_container, m_clock, partHost(), *m_attachments, *this,
        ComposerNarrowForm::Place{m_column, m_inputs, m_attachments->fileCards()},
        ComposerNarrowForm::Lists{m_mentions->memberList(), m_mentions->keywordList(),
                                  m_spelling->list()},
        ComposerNarrowForm::Actions{[this](QWidget *anchor) { openAttachmentPicker(anchor); },
                                    [this] { requestSend(); }, [this] { m_host.stopGenerating(); },
                                    [this] {
                                        retranslate();
                                        renderComposer();
                                    },
                                    [this] { renderNarrow(); }});
    // The handlers use m_spelling, m_mentions, m_editBar and m_attachments, so the signals are
    // connected only after all of these exist.
    connectField();

    m_binding = bindView(this, [this] {
        applyTheme();
        retranslate();
    });
}

void MessageInputWidget::buildInputs()
{
    m_inputs = new QWidget(this);
    auto *inputsLayout = new QVBoxLayout(m_inputs);
    inputsLayout->setContentsMargins(QMargins());
    m_column->addWidget(m_inputs);

    m_compactBox = newComposerInputBox(m_inputs);
    m_compactBox->setObjectName(u"composerCompactBox"_s);
    auto *box = new QVBoxLayout(m_compactBox);
    box->setContentsMargins(chatMetrics(theme()).compactBoxPadding);
    box->setSpacing(theme().spacing.xxs);
    auto *fieldRow = new QHBoxLayout;
    // Kept so that applyForm can put the field back in this row when the composer becomes wide
    // again.
    m_compactFieldRow = fieldRow;
    m_field = new MentionTextField(m_compactBox);
    m_field->setObjectName(u"composerField"_s);
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is fixed because renderComposer computes it from the text; the layout only
    // decides the width.
    m_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fieldRow->addWidget(m_field, 1);
    m_expandButton =
        new ComposerIconButton(u":/assets/svgs/recording_expand.svg"_s, 18, m_compactBox);
    m_expandButton->setObjectName(u"composerExpand"_s);
    m_expandButton->setAction([this] { setExpanded(true); });
    fieldRow->addWidget(m_expandButton, 0, Qt::AlignTop);
    box->addLayout(fieldRow);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(theme().spacing.xs);
    m_emojiButton =
        new ComposerIconButton(u":/assets/svgs/laughing_emoji_icon.svg"_s, 20, m_compactBox);
    m_emojiButton->setObjectName(u"composerEmoji"_s);
    m_emojiButton->setAction([this] { m_emoji->toggle(); });
    actions->addWidget(m_emojiButton);
    m_attachButton =
        new ComposerIconButton(u":/assets/svgs/file_attachment_icon.svg"_s, 20, m_compactBox);
    m_attachButton->setObjectName(u"composerAttach"_s);
    m_attachButton->setAction([this] { openAttachmentPicker(m_attachButton); });
    actions->addWidget(m_attachButton);
    m_micButton = new ComposerIconButton(u":/assets/svgs/microphone_icon.svg"_s, 20, m_compactBox);
    m_micButton->setObjectName(u"composerMic"_s);
    m_micButton->setAction([this] { startRecording(); });
    actions->addWidget(m_micButton);
    actions->addStretch(1);
    m_sendButton =
        new ComposerIconButton(u":/assets/svgs/message_send_icon.svg"_s, 22, m_compactBox);
    m_sendButton->setObjectName(u"composerSend"_s);
    m_sendButton->setAction([this] { requestSend(); });
    actions->addWidget(m_sendButton);
    m_stopButton =
        new ComposerIconButton(u":/assets/svgs/stop_generating_icon.svg"_s, 22, m_compactBox);
    m_stopButton->setObjectName(u"composerStop"_s);
    m_stopButton->setAction([this] { m_host.stopGenerating(); });
    m_stopButton->hide();
    actions->addWidget(m_stopButton);
    // Kept for placeTrailingAction, which inserts the host's control in this row just before the
    // send button.
    m_actionsRow = actions;
    box->addLayout(actions);
    inputsLayout->addWidget(m_compactBox);

    m_expandedBox = new QWidget(m_inputs);
    m_expandedBox->setObjectName(u"composerExpandedBox"_s);
    auto *expandedRow = new QHBoxLayout(m_expandedBox);
    expandedRow->setContentsMargins(QMargins());
    QuillEditorWithToolbar::Options editorOptions;
    m_expandedEditor = new QuillEditorWithToolbar(editorOptions, m_expandedBox);
    m_expandedEditor->setObjectName(u"composerExpandedEditor"_s);
    expandedRow->addWidget(m_expandedEditor, 1);
    auto *expandedIcons = new QVBoxLayout;
    m_collapseButton =
        new ComposerIconButton(u":/assets/svgs/recording_collapse.svg"_s, 24, m_expandedBox);
    m_collapseButton->setObjectName(u"composerCollapse"_s);
    m_collapseButton->setAction([this] { setExpanded(false); });
    expandedIcons->addWidget(m_collapseButton);
    expandedIcons->addStretch(1);
    m_expandedSendButton =
        new ComposerIconButton(u":/assets/svgs/message_send_icon.svg"_s, 25, m_expandedBox);
    m_expandedSendButton->setObjectName(u"composerExpandedSend"_s);
    m_expandedSendButton->setAction([this] { requestSend(); });
    expandedIcons->addWidget(m_expandedSendButton);
    expandedRow->addLayout(expandedIcons);
    inputsLayout->addWidget(m_expandedBox);
    // The composer starts compact; renderComposer shows this box while m_expanded is set.
    m_expandedBox->hide();
}

void MessageInputWidget::connectField()
{
    connect(m_field, &QTextEdit::textChanged, this, [this] { inputChanged(); });
    // A moved caret leaves the word a suggestion was offered for and may enter or leave a mention
    // query, so the first is closed and the second worked out again.
    connect(m_field, &QTextEdit::cursorPositionChanged, this, [this] {
        m_spelling->closeSuggestion();
        m_mentions->update();
    });
    connect(m_field, &MentionTextField::tapped, this, [this] {
        // The caret of the tap is in place once the event is through.
        QTimer::singleShot(0, this, [this] { m_spelling->handleTap(); });
    });
    connect(m_field, &MentionTextField::pickerMove, this,
            [this](int delta) { m_mentions->moveHighlight(delta); });
    connect(m_field, &MentionTextField::pickerAccept, this, [this] { m_mentions->accept(); });
    connect(m_field, &MentionTextField::pickerDismiss, this, [this] { m_mentions->dismiss(); });
    connect(m_field, &MentionTextField::sendRequested, this, [this] { requestSend(); });
    // Escape outside an edit does nothing here; while the picker is open the field sends
    // pickerDismiss instead.
    connect(m_field, &MentionTextField::escapePressed, this, [this] {
        if (m_editBar->isEditing())
            endEdit();
    });
    connect(m_field, &MentionTextField::imagePasted, this,
            [this](const QImage &image) { m_attachments->attachPastedImage(image); });
    connect(m_field, &MentionTextField::unreadableImagePasted, this,
            [this] { showComposerError(texts().composerUnreadableImage()); });
    // Both inputs report to the same handler, which reads m_expanded to know which text counts.
    connect(m_expandedEditor->editor(), &QTextEdit::textChanged, this, [this] { inputChanged(); });
    // The filter on the editor catches image pastes, the one on the field its resizes; see
    // eventFilter.
    m_expandedEditor->editor()->installEventFilter(this);
    m_field->installEventFilter(this);
}

void MessageInputWidget::insertEmoji(const QString &emoji)
{
    // The selection is replaced whichever way it was made; the caret follows.
    QTextEdit *target = m_expanded ? static_cast<QTextEdit *>(m_expandedEditor->editor())
                                   : static_cast<QTextEdit *>(m_field);
    // textCursor() hands out a copy, so the moved cursor has to be set back for the visible caret
    // to follow. In the compact field the emoji gets an empty format: beside a chip the cursor's
    // own format could carry the chip's mention record. The rich editor keeps the current
    // formatting instead.
    QTextCursor cursor = target->textCursor();
    cursor.insertText(emoji, m_expanded ? cursor.charFormat() : QTextCharFormat());
    target->setTextCursor(cursor);
}

void MessageInputWidget::startRecording()
{
    if (!m_voice->canRecord())
        return;
    // The emoji panel is closed first, and only if open, since toggle() would open a closed one.
    if (m_emoji->isOpen())
        m_emoji->toggle();
    m_voice->recorder().start();
}

void MessageInputWidget::rebuildLinkCard()
{
    // One card per composer key: a conversation switch starts a fresh one.
    delete m_linkCard;
    // Cleared before the early return: without a slug there is no card, and inputChanged tests
    // this pointer before feeding it.
    m_linkCard = nullptr;
    if (m_config.slug.isEmpty())
        return;
    m_linkCard = new ComposeLinkPreviewCard(m_container, m_config.scope, m_config.slug, this);
    m_linkSlot->addWidget(m_linkCard);
}

// Sets the texts again from the current language and configuration. It also runs after a
// configuration change, because the host's hint text takes precedence over the catalogue's.
void MessageInputWidget::retranslate()
{
    const AppLocalizations &l10n = texts();
    m_field->setPlaceholderText(m_config.hintText.value_or(l10n.composerHint()));
    m_editBar->retranslate();
    m_spelling->retranslate();
    m_sendButton->setTooltipText(l10n.composerSend());
    m_stopButton->setTooltipText(l10n.composerStopGenerating());
    m_expandedSendButton->setTooltipText(l10n.composerSend());
    m_expandButton->setTooltipText(l10n.composerExpand());
    m_collapseButton->setTooltipText(l10n.composerCollapse());
    m_emojiButton->setTooltipText(l10n.richTextEmoji());
    m_attachButton->setTooltipText(l10n.richTextAttachFile());
    m_narrow->retranslate();
}

void MessageInputWidget::openAttachmentPicker(QWidget *anchor)
{
    ComposerAttachmentPicker::Context context;
    context.anchor = anchor;
    context.chooser = m_container.read(composerFileChooserProvider);
    // Without camera permission in the policy the context's camera is left unset.
    if (m_config.attachmentPolicy.allowCamera)
        context.camera = m_container.read(composerCameraProvider);
    context.onAdd = [this](PickedAttachment pick) {
        // Gallery and camera picks keep their source; a pick from elsewhere is added as a
        // document.
        const bool taken = pick.source == FileSource::Gallery || pick.source == FileSource::Camera;
        m_attachments->addPaths({pick.path}, taken ? pick.source : FileSource::Document,
                                FileSource::Document);
    };
    // Nothing waits for the picker to finish: picks come in through onAdd, so the completion
    // callback is empty.
    startDetached(ComposerAttachmentPicker::show(std::move(context)), this, [] {});
}

bool MessageInputWidget::activeHasText() const
{
    // The two inputs judge emptiness differently: the rich text is trimmed as plain text, while
    // the compact field also counts a mention chip as text.
    if (m_expanded)
        return !m_expandedEditor->editor()->toPlainText().trimmed().isEmpty();
    return m_field->hasText();
}

// Brings the widgets in line with the current state and can be called after any change, as it
// changes no text. Steps that overrule earlier ones come later: recording hides the compact box
// again, and renderNarrow hides the microphone button shown further up.
void MessageInputWidget::renderComposer()
{
    const AttachmentUploadState state = m_attachments->state();
    const bool narrow = isNarrow();
    m_attachments->renderPreviews(state, narrow, *m_narrow->fileChips());

    m_editBar->render(width());

    // At the limit the attach button goes away: with a maximum of 5, the fifth file hides it and
    // removing one brings it back.
    const bool atLimit = state.files.size() >= m_config.attachmentPolicy.effectiveMaxFiles();
    const bool allowsAttach =
        m_config.attachmentPolicy.allowImages || m_config.attachmentPolicy.allowFiles;
    // The expand button takes over from the emoji, attach and microphone buttons: once the text
    // passes two lines, those three are hidden and this one shows.
    m_expandButton->setVisible(m_expandIcon);
    m_emojiButton->setVisible(m_config.showEmojiStickers && !m_expandIcon);
    m_attachButton->setVisible(allowsAttach && !atLimit && !m_expandIcon);
    const AudioRecorderState voice = m_voice->state();
    // Recording is offered only while there is nothing to send yet: no text, no file and no voice
    // clip held.
    m_micButton->setVisible(m_voice->canRecord() && !m_expandIcon && !m_hasText &&
                            state.files.isEmpty() && !voice.holdsSomething());
    const bool sendable = canSend();
    // Send and stop share one place, so exactly one of them is visible. The expanded editor's send
    // button ignores isGenerating.
    m_sendButton->setVisible(!m_config.isGenerating);
    m_stopButton->setVisible(m_config.isGenerating);
    m_sendButton->setEnabled(sendable);
    m_expandedSendButton->setVisible(m_hasText || !state.files.isEmpty());
    m_expandedSendButton->setEnabled(sendable);
    // Hidden, the other input takes no room: the rich editor is tall.
    m_compactBox->setVisible(!m_expanded && !narrow);
    m_expandedBox->setVisible(m_expanded);
    m_voice->render(voice);
    // The recording bar stands in for the compact box, overruling the visibility set just above.
    if (voice.phase == RecorderPhase::Recording)
        m_compactBox->setVisible(false);
    renderNarrow();
    // The height below is for the wide form's field only.
    if (narrow)
        return;

    // One to four lines: the field grows with its text (chips make a line
    // taller than the font's), then scrolls.
    const int lineHeight = QFontMetrics(m_field->font()).lineSpacing();
    // Before the viewport has a width the document's height means nothing; zero lets the clamp
    // below give the one-line minimum.
    const int documentHeight =
        m_field->viewport()->width() > 0 ? int(std::ceil(m_field->document()->size().height())) : 0;
    // With a line height of 20 the bounds are 28 and 104, so the field is 30 to 106 pixels high: a
    // document of 50 gives 52, one of 300 gives 106.
    const int height =
        std::clamp(documentHeight, lineHeight + 8, kComposerFieldMaxLines * (lineHeight + 6)) + 2;
    m_field->setVerticalScrollBarPolicy(m_field->lineCount() > kComposerFieldMaxLines
                                            ? Qt::ScrollBarAsNeeded
                                            : Qt::ScrollBarAlwaysOff);
    // Set only on a difference. A new height resizes the field, and eventFilter answers that
    // resize with another renderComposer; the comparison is what ends the round.
    if (m_field->height() != height || m_field->minimumHeight() != height)
        m_field->setFixedHeight(height);
    // The share is taken of the surrounding window. A composer that is itself the window is
    // skipped, as its own height would then limit its content.
    if (QWidget *shown = window(); shown && shown != this)
        m_expandedEditor->setMaximumHeight(int(shown->height() * kComposerExpandedHeightShare));
}

// Also called alone when the narrow form needs a refresh, so it asks for the form again. Sending
// is only considered when narrow; the emoji panel and microphone button of the wide form are
// hidden there.
void MessageInputWidget::renderNarrow()
{
    const bool narrow = isNarrow();
    m_narrow->render(m_expanded, narrow && narrowCanSend());
    if (!narrow)
        return;
    m_emoji->hideSlot();
    m_micButton->hide();
}

void MessageInputWidget::applyTheme()
{
    const AppTheme &t = theme();
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Base, t.scheme.surface);
    palette.setColor(QPalette::Text, t.scheme.onSurface);
    palette.setColor(QPalette::PlaceholderText, t.hintColor);
    m_field->setPalette(palette);
    QPalette own = this->palette();
    own.setColor(QPalette::Window, t.scheme.surface);
    own.setColor(QPalette::WindowText, t.scheme.onSurface);
    setPalette(own);
    setAutoFillBackground(true);
    // Colours and fonts can change the sizes computed in renderComposer, so it runs after the
    // palettes are set.
    renderComposer();
}

void MessageInputWidget::updateExpandIcon()
{
    // A field without a width has no usable line count, so the icon keeps its last state.
    const qreal fieldWidth = m_field->width();
    if (fieldWidth <= 0)
        return;
    // The field's own layout already knows its lines: no second layout of
    // the whole text on every keystroke.
    const bool show = m_field->lineCount() > kComposerExpandIconLines;
    if (show != m_expandIcon)
        m_expandIcon = show;
}

// Runs on each text change of either input, including those made by code. m_hasText and the expand
// icon are refreshed first because the typing notice and the render below read them.
void MessageInputWidget::inputChanged()
{
    m_spelling->closeSuggestion();
    m_hasText = activeHasText();
    if (!m_expanded)
        updateExpandIcon();
    recomputeEditDirty();
    // Text placed by a draft, an edit or a change of input is not the user typing, so others get
    // no notice of it. The remaining steps run for such text too.
    if (!m_seeding)
        m_typing.inputChanged(m_hasText);
    // Spell check belongs to the wide compact field; the rich editor and the narrow form go
    // without.
    if (!m_expanded && !isNarrow())
        m_spelling->schedule();
    if (m_linkCard)
        m_linkCard->feed(m_expanded ? m_expandedEditor->editor()->toPlainText().trimmed()
                                    : m_field->toPlainText());
    renderComposer();
}

QString MessageInputWidget::extractBody() const
{
    // The body comes from the input in use: delta JSON or plain text from the rich editor, text
    // with mention tokens from the compact field.
    if (m_expanded)
        return expandedBody(
            QuillDeltaParser::opsFromDocument(*m_expandedEditor->editor()->document()),
            m_config.plainTextOutput);
    return compactBody(m_field->content());
}

void MessageInputWidget::seedContent(const QString &body, bool focus)
{
    m_seeding = true;
    // The stored body picks the input: one that parses as delta operations opens the rich editor
    // and empties the compact field, anything else goes to the compact field as text and chips.
    if (const auto ops = deltaOpsOfBody(body)) {
        m_expandedEditor->editor()->loadOps(editorOpsFromDelta(*ops));
        m_field->clearContent();
        m_expanded = true;
        if (focus)
            m_expandedEditor->editor()->setFocus();
    } else {
        m_field->setContent(compactContentFromBody(body));
        m_expanded = false;
        if (focus)
            m_field->setFocus();
    }
    // Measured again because a change signalled while loading was handled before m_expanded had
    // its new value, and so looked at the other input.
    m_hasText = activeHasText();
    m_seeding = false;
    updateExpandIcon();
    renderComposer();
}

void MessageInputWidget::clearTextControllers()
{
    // Both inputs are emptied, whichever is in use, and the composer returns to its compact state.
    // The flags are set directly, as their values are known for empty text.
    m_seeding = true;
    m_field->clearContent();
    m_expandedEditor->editor()->loadOps(QJsonArray());
    m_seeding = false;
    m_spelling->closeSuggestion();
    m_hasText = false;
    m_expanded = false;
    m_expandIcon = false;
    renderComposer();
}

void MessageInputWidget::setExpanded(bool toExpanded)
{
    // Without this check a repeated call would convert the content again from the input that is
    // not in use and overwrite the current text.
    if (toExpanded == m_expanded)
        return;
    m_seeding = true;
    if (toExpanded) {
        // The content is converted before m_expanded changes. The compact field keeps its old text
        // meanwhile; it is replaced on the way back.
        m_expandedEditor->editor()->loadOps(editorOpsFromCompact(m_field->content()));
        m_expanded = true;
        // A new cursor on a document stands at position 0, so the editor opens with the caret at
        // the start.
        QTextCursor start(m_expandedEditor->editor()->document());
        m_expandedEditor->editor()->setTextCursor(start);
        m_expandedEditor->editor()->setFocus();
    } else {
        // Formatting is dropped on the way back; mentions stay chips.
        m_field->setContent(compactFromEditorOps(
            QuillDeltaParser::opsFromDocument(*m_expandedEditor->editor()->document())));
        m_expanded = false;
        m_field->setFocus();
    }
    m_seeding = false;
    m_hasText = activeHasText();
    updateExpandIcon();
    renderComposer();
}

void MessageInputWidget::applyForm()
{
    const bool toNarrow = ComposerNarrowForm::fits(width());
    // Most resizes stay within one form and end here; the steps below run only when the width
    // crosses the limit.
    if (toNarrow == isNarrow())
        return;
    // Noted before the move, because a widget that changes its parent loses the keyboard focus; it
    // is given back once the field is in place.
    const bool focused = m_field->hasFocus();
    // Narrow, Enter breaks the line: the button sends.
    m_field->setEnterBreaksLine(toNarrow);
    m_narrow->setNarrow(toNarrow, *m_field);
    if (toNarrow) {
        // The narrow form has no emoji panel: an open one closes.
        m_emoji->close();
        // Nor spell check: the marks and a pending check go.
        m_spelling->clear();
    } else {
        // Index 0 puts the field before the expand button again, with the stretch it had in
        // buildInputs.
        m_compactFieldRow->insertWidget(0, m_field, 1);
    }
    m_narrow->floatLists(toNarrow);
    placeTrailingAction();
    if (focused)
        m_field->setFocus();
    // The attachment views are rebuilt for the form now shown.
    m_attachments->forgetRendered();
    retranslate();
    renderComposer();
    // Wide again, the text is checked at once: it may have changed meanwhile.
    if (!toNarrow)
        m_spelling->check();
}

void MessageInputWidget::setTrailingAction(QWidget *control)
{
    // Passing the current control again must return early, or it would be scheduled for deletion
    // while still in use. A replaced control is deleted here, so the composer owns what it is
    // given; null just removes the old one.
    if (m_trailing == control)
        return;
    if (m_trailing)
        m_trailing->deleteLater();
    m_trailing = control;
    placeTrailingAction();
}

// Puts the control in the row of the form now shown, so it is called both when a control is set
// and when the form changes.
void MessageInputWidget::placeTrailingAction()
{
    if (!m_trailing)
        return;
    if (isNarrow()) {
        m_narrow->placeTrailingAction(m_trailing);
    } else {
        m_trailing->setParent(m_compactBox);
        m_actionsRow->insertWidget(m_actionsRow->indexOf(m_sendButton), m_trailing);
    }
    // setParent() hides a widget, so it has to be shown again after each move.
    m_trailing->show();
}

void MessageInputWidget::placePickerLayer()
{
    if (m_narrow)
        m_narrow->placeLists();
}

void MessageInputWidget::consumePendingShare()
{
    if (m_config.slug.isEmpty())
        return;
    const ComposerPendingShare take = m_container.read(composerPendingShareProvider);
    // No reader registered and nothing shared for this slug end the same way, with an empty
    // optional.
    const std::optional<ComposerSharedContent> shared = take ? take(m_config.slug) : std::nullopt;
    if (!shared)
        return;
    QStringList present;
    int vanished = 0;
    for (const QString &path : shared->filePaths) {
        // Only existing regular files are kept, so a folder counts as vanished too. Three paths of
        // which one was deleted give two to attach and vanished=1.
        if (QFileInfo(path).isFile())
            present.append(path);
        else
            ++vanished;
    }
    // Counts only: a shared file's path may name its owner.
    devLog(lcComposer(), u"Composer",
           u"shared content files=%1 vanished=%2 text=%3"_s.arg(present.size())
               .arg(vanished)
               .arg(shared->text.trimmed().isEmpty() ? 0 : 1));
    if (!present.isEmpty())
        m_attachments->addPaths(present, FileSource::File, FileSource::File);
    if (!shared->text.trimmed().isEmpty()) {
        // The shared text takes the place of the restored draft's. It is text
        // another application gave, typed as it were: never a stored body, so
        // "@[name](id)" in it stays text and a JSON text opens no editor.
        clearTextControllers();
        m_seeding = true;
        // Inserted under m_seeding, so a share sends no typing notice until the user edits it.
        m_field->insertOutsideText(shared->text);
        m_hasText = activeHasText();
        m_seeding = false;
        updateExpandIcon();
        renderComposer();
    }
}

// -- The public side -----------------------------------------------------------

void MessageInputWidget::refreshFromHost()
{
    // The host calls this after its configuration may have changed; an equal one costs nothing, as
    // nothing is rebuilt.
    const MessageInputConfig next = m_host.composerConfig();
    if (next == m_config)
        return;
    // The scope counts like the slug, since the two together key the composer's state. Any other
    // difference, such as isGenerating, only needs new texts and a render, and the user's text
    // stays.
    const bool slugChanged = next.slug != m_config.slug || next.scope != m_config.scope;
    if (!slugChanged) {
        m_config = next;
        retranslate();
        renderComposer();
        return;
    }
    // A conversation switch: the old conversation keeps its draft (none when
    // an edit was open: the edit ends with the switch).
    m_typing.stop();
    // Everything up to the assignment of m_config still works on the old conversation. Saving the
    // draft after it would file the old text under the new slug.
    m_voice->finishRecordingOnLeave();
    if (m_editBar->isEditing()) {
        // The files and clip of an open edit belong to that edit, so they are discarded rather
        // than carried into the next conversation.
        m_attachments->list().clear();
        if (m_voice->canRecord())
            m_voice->recorder().cancel();
        m_editBar->reset();
        m_editBar->publishGuard(false);
    } else {
        saveDraft();
    }
    m_mentions->reset();
    // From here the new conversation is in force: the link card is made for its slug, the parts
    // watch again, and the draft is restored before a pending share, whose text replaces the
    // draft's.
    m_config = next;
    retranslate();
    rebuildLinkCard();
    m_attachments->watch();
    m_voice->watch();
    restoreDraft();
    m_attachments->watchHandoff();
    consumePendingShare();
}

void MessageInputWidget::loadContentForEdit(ChatMessage message)
{
    startEdit(message);
}

void MessageInputWidget::clearInputsForEdit()
{
    // Does nothing outside an edit, so a draft being written is not lost.
    if (m_editBar->isEditing())
        endEdit();
}

void MessageInputWidget::handleDroppedFiles(QStringList paths)
{
    m_attachments->addPaths(paths, FileSource::Gallery, FileSource::Document);
}

void MessageInputWidget::setReplyQuote(QWidget *quote)
{
    m_editBar->setReplyQuote(quote);
}

QString MessageInputWidget::currentBody() const
{
    return extractBody();
}

// Answers false until build has made the edit bar.
bool MessageInputWidget::isEditing() const
{
    return m_editBar && m_editBar->isEditing();
}

bool MessageInputWidget::isEditDirty() const
{
    return m_editBar && m_editBar->isDirty();
}

void MessageInputWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Any URL lets the drag in; whether it names a local file is checked on the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MessageInputWidget::dropEvent(QDropEvent *event)
{
    QStringList paths;
    // Web addresses are passed over: two files dragged together with a link give two paths. If no
    // local file remains, the drop is left unaccepted.
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    handleDroppedFiles(paths);
}

void MessageInputWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The form is settled first, because it decides whether the lists float; only then can they be
    // placed.
    applyForm();
    placePickerLayer();
}

void MessageInputWidget::moveEvent(QMoveEvent *event)
{
    // Floating lists do not follow the composer by themselves, so a move without a resize places
    // them again too.
    QWidget::moveEvent(event);
    placePickerLayer();
}

bool MessageInputWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The field's lines depend on its width: measured again on every resize.
    if (watched == m_field && event->type() == QEvent::Resize) {
        // The icon's state comes first because renderComposer reads it.
        updateExpandIcon();
        renderComposer();
    }
    // Ctrl+V in the expanded editor: an image on the clipboard is attached,
    // anything else is the editor's own paste.
    if (watched == m_expandedEditor->editor() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Matches the platform's paste shortcut. An announced image that cannot be decoded gives
        // an error message, and in both image cases the key is consumed, so the editor does not
        // paste as well.
        if (key->matches(QKeySequence::Paste)) {
            if (const QMimeData *mime = QApplication::clipboard()->mimeData();
                mime && mime->hasImage()) {
                const QImage image = qvariant_cast<QImage>(mime->imageData());
                if (image.isNull())
                    showComposerError(texts().composerUnreadableImage());
                else
                    m_attachments->attachPastedImage(image);
                return true;
            }
        }
    }
    // Events not handled above go on to their widget, the field's resize among them, which it
    // needs for its own layout.
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin

#include "moc_message_input_widget.cpp"
