#include "features/chat/presentation/composer/message_input_widget.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/composer/audio_recorder_notifier.h"
#include "features/chat/presentation/composer/compose_link_preview_card.h"
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/composer/composer_file_chips.h"
#include "features/chat/presentation/composer/composer_icon_button.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/composer_temp_files.h"
#include "features/chat/presentation/composer/emoji_sticker_popup.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/message_input_widget_impl.h"
#include "features/chat/presentation/composer/spotlight_lock_toggle.h"
#include "features/member/domain/confidentiality_activation.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/rich_text/composer_attachments.h"
#include "shared/rich_text/composer_side_sheet.h"
#include "shared/rich_text/quill_editor_with_toolbar.h"
#include "shared/rich_text/quill_text_edit.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/rich_text/delta_text.h"
#include "utils/rich_text/quill_delta_parser.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QSizePolicy>
#include <QTextDocument>
#include <QTimer>

#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

ComposerAttachment composerAttachmentView(const UploadedFile &file)
{
    ComposerAttachment view;
    view.id = file.id;
    view.path = file.filePath;
    view.name = file.fileName.value_or(QFileInfo(file.filePath).fileName());
    view.size = file.fileSize;
    switch (file.uploadStatus) {
    case UploadStatus::Pending: view.state = UploadState::Pending; break;
    case UploadStatus::Uploading: view.state = UploadState::Uploading; break;
    case UploadStatus::Completed: view.state = UploadState::Completed; break;
    case UploadStatus::Failed: view.state = UploadState::Failed; break;
    }
    view.progress = file.uploadProgress;
    return view;
}

namespace {

constexpr int kComposerFieldMaxLines = 4;
constexpr int kComposerExpandIconLines = 2;
constexpr double kComposerExpandedHeightShare = 0.65;
constexpr int kComposerEmojiPopupWidth = 320;
constexpr int kComposerEmojiPopupHeight = 380;

/// The compact field's box: a 1-pixel border in the divider colour with
/// 5-pixel rounded corners.
class ComposerInputBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppTheme &t = theme();
        painter.setPen(QPen(t.dividerColor, 1));
        painter.setBrush(t.scheme.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
};

} // namespace

QWidget *newComposerInputBox(QWidget *parent)
{
    return new ComposerInputBox(parent);
}

void showComposerError(const QString &text)
{
    AppToast::Options options;
    options.isError = true;
    AppToast::show(text, options);
}

MessageInputWidget::Impl::Impl(MessageInputWidget *owner, ProviderContainer &c, MessageInputHost &h)
    : q(owner)
    , container(c)
    , host(h)
    , config(h.composerConfig())
    , clock(c.clock())
    , alive(owner)
    , typing(c.clock(), [this](bool isTyping) {
        if (!config.sendTypingNotices || config.slug.isEmpty())
            return;
        const ComposerTypingSender send = container.read(composerTypingSenderProvider);
        if (send)
            send(isTyping, config.slug);
    })
{
}

const AppLocalizations &MessageInputWidget::Impl::texts() const
{
    // The application's language, never a locale of the composer's own.
    return AppLocalizations::of(q);
}

AttachmentListKey MessageInputWidget::Impl::attachmentKey() const
{
    return AttachmentListKey{edit ? config.scope + u"_edit"_s : config.scope, config.slug};
}

AttachmentUploadNotifier &MessageInputWidget::Impl::attachments() const
{
    return container.read(attachmentUploadNotifierProvider(attachmentKey()).notifier());
}

AttachmentUploadState MessageInputWidget::Impl::attachmentState() const
{
    return container.read(attachmentUploadNotifierProvider(attachmentKey()));
}

void MessageInputWidget::Impl::watchAttachments()
{
    attachmentSub = container.listen(
        attachmentUploadNotifierProvider(attachmentKey()),
        [this](const AttachmentUploadState &state) {
            if (state.lastFailure && state.lastFailure->seq != lastShownFailureSeq) {
                // The same code twice in a row is shown once.
                if (state.lastFailure->code != lastShownFailureCode)
                    showComposerError(
                        AppLocalizationsExt::resolve_api_error(texts(), state.lastFailure->code));
                lastShownFailureSeq = state.lastFailure->seq;
                lastShownFailureCode = state.lastFailure->code;
            }
            dropLeftTempFiles(state);
            syncDraftHolds();
            recomputeEditDirty();
            render();
        });
    const AttachmentUploadState now = attachmentState();
    lastShownFailureSeq = now.lastFailure ? now.lastFailure->seq : 0;
    lastShownFailureCode = now.lastFailure ? now.lastFailure->code : QString();
    listedPaths.clear();
    for (const UploadedFile &file : now.files)
        listedPaths.append(file.filePath);
}

void MessageInputWidget::Impl::dropLeftTempFiles(const AttachmentUploadState &state)
{
    QStringList paths;
    for (const UploadedFile &file : state.files)
        paths.append(file.filePath);
    for (const QString &path : std::as_const(listedPaths)) {
        if (!paths.contains(path) && isComposerTempFile(path))
            QFile::remove(path);
    }
    listedPaths = paths;
}

void MessageInputWidget::Impl::build()
{
    q->setObjectName(u"messageInputWidget"_s);
    q->setAcceptDrops(true);
    column = new QVBoxLayout(q);
    column->setContentsMargins(chatMetrics(theme()).composerPadding);
    column->setSpacing(chatMetrics(theme()).itemGap);

    replySlot = new QWidget(q);
    replySlot->setObjectName(u"composerReplySlot"_s);
    auto *replyLayout = new QVBoxLayout(replySlot);
    replyLayout->setContentsMargins(QMargins());
    replySlot->hide();
    column->addWidget(replySlot);

    editBar = new QWidget(q);
    editBar->setObjectName(u"composerEditBar"_s);
    auto *editRow = new QHBoxLayout(editBar);
    editRow->setContentsMargins(SpacingTokens::all(theme().spacing.xs));
    auto *editTexts = new QVBoxLayout;
    editLabel = new QLabel(editBar);
    editPreview = new QLabel(editBar);
    editPreview->setObjectName(u"composerEditPreview"_s);
    editTexts->addWidget(editLabel);
    editTexts->addWidget(editPreview);
    editRow->addLayout(editTexts, 1);
    editCancel = new ComposerIconButton(u":/assets/svgs/cross_icon.svg"_s, 16, editBar);
    editCancel->setObjectName(u"composerEditCancel"_s);
    editCancel->setAction([this] { endEdit(); });
    editRow->addWidget(editCancel);
    editBar->hide();
    column->addWidget(editBar);

    imageStrip = new ComposerImagePreview([this](QString id) { attachments().removeFile(id); },
                                          [this] { attachments().removeImages(); }, [] {}, q);
    imageStrip->setObjectName(u"composerImageStrip"_s);
    imageStrip->hide();
    column->addWidget(imageStrip);
    fileCards = new ComposerFilePreview(
        [this](QString id) { attachments().removeFile(id); },
        [this](QString id) {
            startDetached(
                attachments().retryUpload(std::move(id), config.uploadType, uploadPayload()), q,
                [] {});
        },
        q);
    fileCards->setObjectName(u"composerFileCards"_s);
    fileCards->hide();
    column->addWidget(fileCards);

    memberList = new MentionPickerOverlay<MentionableUser>(q);
    memberList->setObjectName(u"composerMemberList"_s);
    memberList->hide();
    column->addWidget(memberList);

    keywordList = new MentionPickerOverlay<ComposerKeyword>(q);
    keywordList->setObjectName(u"composerKeywordList"_s);
    keywordList->hide();
    column->addWidget(keywordList);

    spellList = new SpellSuggestionList(
        [this](const QString &suggestion) { applySpellSuggestion(suggestion); }, q);
    spellList->hide();
    column->addWidget(spellList, 0, Qt::AlignLeft);

    emojiSlot = new QWidget(q);
    emojiSlot->setObjectName(u"composerEmojiSlot"_s);
    auto *emojiLayout = new QVBoxLayout(emojiSlot);
    emojiLayout->setContentsMargins(QMargins());
    emojiSlot->setMaximumWidth(kComposerEmojiPopupWidth);
    emojiSlot->hide();
    column->addWidget(emojiSlot);

    buildVoice();
    column->addWidget(clipPanel);
    column->addWidget(recordingBar);

    linkSlot = new QVBoxLayout;
    linkSlot->setContentsMargins(QMargins());
    column->addLayout(linkSlot);
    rebuildLinkCard();

    inputs = new QWidget(q);
    auto *inputsLayout = new QVBoxLayout(inputs);
    inputsLayout->setContentsMargins(QMargins());
    column->addWidget(inputs);

    compactBox = newComposerInputBox(inputs);
    compactBox->setObjectName(u"composerCompactBox"_s);
    auto *box = new QVBoxLayout(compactBox);
    box->setContentsMargins(chatMetrics(theme()).compactBoxPadding);
    box->setSpacing(theme().spacing.xxs);
    auto *fieldRow = new QHBoxLayout;
    compactFieldRow = fieldRow;
    field = new MentionTextField(compactBox);
    field->setObjectName(u"composerField"_s);
    field->setFrameShape(QFrame::NoFrame);
    field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fieldRow->addWidget(field, 1);
    expandButton = new ComposerIconButton(u":/assets/svgs/recording_expand.svg"_s, 18, compactBox);
    expandButton->setObjectName(u"composerExpand"_s);
    expandButton->setAction([this] { setExpanded(true); });
    fieldRow->addWidget(expandButton, 0, Qt::AlignTop);
    box->addLayout(fieldRow);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(theme().spacing.xs);
    emojiButton =
        new ComposerIconButton(u":/assets/svgs/laughing_emoji_icon.svg"_s, 20, compactBox);
    emojiButton->setObjectName(u"composerEmoji"_s);
    emojiButton->setAction([this] { toggleEmoji(); });
    actions->addWidget(emojiButton);
    attachButton =
        new ComposerIconButton(u":/assets/svgs/file_attachment_icon.svg"_s, 20, compactBox);
    attachButton->setObjectName(u"composerAttach"_s);
    attachButton->setAction([this] { openAttachmentPicker(attachButton); });
    actions->addWidget(attachButton);
    micButton = new ComposerIconButton(u":/assets/svgs/microphone_icon.svg"_s, 20, compactBox);
    micButton->setObjectName(u"composerMic"_s);
    micButton->setAction([this] { startRecording(); });
    actions->addWidget(micButton);
    actions->addStretch(1);
    sendButton = new ComposerIconButton(u":/assets/svgs/message_send_icon.svg"_s, 22, compactBox);
    sendButton->setObjectName(u"composerSend"_s);
    sendButton->setAction([this] { requestSend(); });
    actions->addWidget(sendButton);
    box->addLayout(actions);
    inputsLayout->addWidget(compactBox);

    expandedBox = new QWidget(inputs);
    expandedBox->setObjectName(u"composerExpandedBox"_s);
    auto *expandedRow = new QHBoxLayout(expandedBox);
    expandedRow->setContentsMargins(QMargins());
    QuillEditorWithToolbar::Options editorOptions;
    expandedEditor = new QuillEditorWithToolbar(editorOptions, expandedBox);
    expandedEditor->setObjectName(u"composerExpandedEditor"_s);
    expandedRow->addWidget(expandedEditor, 1);
    auto *expandedIcons = new QVBoxLayout;
    collapseButton =
        new ComposerIconButton(u":/assets/svgs/recording_collapse.svg"_s, 24, expandedBox);
    collapseButton->setObjectName(u"composerCollapse"_s);
    collapseButton->setAction([this] { setExpanded(false); });
    expandedIcons->addWidget(collapseButton);
    expandedIcons->addStretch(1);
    expandedSendButton =
        new ComposerIconButton(u":/assets/svgs/message_send_icon.svg"_s, 25, expandedBox);
    expandedSendButton->setObjectName(u"composerExpandedSend"_s);
    expandedSendButton->setAction([this] { requestSend(); });
    expandedIcons->addWidget(expandedSendButton);
    expandedRow->addLayout(expandedIcons);
    inputsLayout->addWidget(expandedBox);
    expandedBox->hide();
    buildNarrow();

    QObject::connect(field, &QTextEdit::textChanged, q, [this] { inputChanged(); });
    QObject::connect(field, &QTextEdit::cursorPositionChanged, q, [this] {
        closeSpellSuggestion();
        updateMemberPicker();
        updateKeywordPicker();
    });
    QObject::connect(field, &MentionTextField::tapped, q, [this] {
        // The caret of the tap is in place once the event is through.
        QTimer::singleShot(0, q, [this] { handleFieldTapForSpellCheck(); });
    });
    // The member list has the keys while it has candidates, else the keyword list.
    const auto memberListUsable = [this] {
        return memberState.isOpen && !memberState.filtered.isEmpty() && !expanded;
    };
    QObject::connect(field, &MentionTextField::pickerMove, q, [this, memberListUsable](int delta) {
        if (memberListUsable()) {
            moveMemberHighlight(delta);
        } else if (keywordListUsable()) {
            const int count = int(keywordMatches.size());
            keywordHighlight = ((keywordHighlight + delta) % count + count) % count;
            renderKeywordPicker();
        }
    });
    QObject::connect(field, &MentionTextField::pickerAccept, q, [this, memberListUsable] {
        if (memberListUsable())
            acceptMember();
        else
            acceptKeyword();
    });
    QObject::connect(field, &MentionTextField::pickerDismiss, q, [this] {
        closeMemberPicker();
        closeKeywordPicker();
    });
    QObject::connect(field, &MentionTextField::sendRequested, q, [this] { requestSend(); });
    QObject::connect(field, &MentionTextField::escapePressed, q, [this] {
        if (edit)
            endEdit();
    });
    QObject::connect(field, &MentionTextField::imagePasted, q,
                     [this](const QImage &image) { attachPastedImage(image); });
    QObject::connect(field, &MentionTextField::unreadableImagePasted, q,
                     [this] { showComposerError(texts().composerUnreadableImage()); });
    QObject::connect(expandedEditor->editor(), &QTextEdit::textChanged, q,
                     [this] { inputChanged(); });
    expandedEditor->editor()->installEventFilter(q);
    field->installEventFilter(q);

    binding = bindView(q, [this] {
        applyTheme();
        retranslate();
    });
}

void MessageInputWidget::Impl::toggleEmoji()
{
    if (!emojiPanel) {
        // Built on first use: the catalogue loads only when someone wants it.
        EmojiStickerPopup::Options popup;
        popup.onEmoji = [this](const QString &emoji) { insertEmoji(emoji); };
        popup.onSticker = [this](const Sticker &sticker) { attachSticker(sticker); };
        popup.size = QSize(kComposerEmojiPopupWidth, kComposerEmojiPopupHeight);
        emojiPanel = new EmojiStickerPopup(container, std::move(popup), emojiSlot);
        emojiSlot->layout()->addWidget(emojiPanel);
    }
    emojiOpen = !emojiOpen;
    if (emojiOpen) {
        // Every opening starts over: Emoji tab, first pack, no query.
        emojiPanel->setStickersAllowed(config.attachmentPolicy.allowImages);
        emojiPanel->reset();
    }
    emojiSlot->setVisible(emojiOpen && !expanded);
    // Opening the panel takes the focus away from the field.
    if (emojiOpen && QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
}

void MessageInputWidget::Impl::insertEmoji(const QString &emoji)
{
    // The selection is replaced whichever way it was made; the caret follows.
    QTextEdit *target = expanded ? static_cast<QTextEdit *>(expandedEditor->editor())
                                 : static_cast<QTextEdit *>(field);
    QTextCursor cursor = target->textCursor();
    cursor.insertText(emoji, expanded ? cursor.charFormat() : QTextCharFormat());
    target->setTextCursor(cursor);
}

void MessageInputWidget::Impl::rebuildLinkCard()
{
    // One card per composer key: a conversation switch starts a fresh one.
    delete linkCard;
    linkCard = nullptr;
    if (config.slug.isEmpty())
        return;
    linkCard = new ComposeLinkPreviewCard(container, config.scope, config.slug, q);
    linkSlot->addWidget(linkCard);
}

void MessageInputWidget::Impl::retranslate()
{
    const AppLocalizations &l10n = texts();
    field->setPlaceholderText(config.hintText.value_or(l10n.composerHint()));
    editLabel->setText(l10n.composerEditLabel());
    spellList->setHeader(l10n.composerSpellSuggestions());
    sendButton->setTooltipText(l10n.composerSend());
    expandedSendButton->setTooltipText(l10n.composerSend());
    expandButton->setTooltipText(l10n.composerExpand());
    collapseButton->setTooltipText(l10n.composerCollapse());
    editCancel->setTooltipText(l10n.composerCancelEdit());
    emojiButton->setTooltipText(l10n.richTextEmoji());
    attachButton->setTooltipText(l10n.richTextAttachFile());
    narrowAttachButton->setTooltipText(l10n.richTextAttachFile());
    narrowCamera->setTooltipText(l10n.richTextAttachCamera());
    narrowSend->setTooltipText(l10n.composerSend());
    narrowTall->setTooltipText(tall ? l10n.composerCollapse() : l10n.composerExpand());
    fileChips->setRetryText(l10n.composerTapToRetry());
}

void MessageInputWidget::Impl::openAttachmentPicker(QWidget *anchor)
{
    ComposerAttachmentPicker::Context context;
    context.anchor = anchor;
    context.chooser = container.read(composerFileChooserProvider);
    if (config.attachmentPolicy.allowCamera)
        context.camera = container.read(composerCameraProvider);
    context.onAdd = [this](PickedAttachment pick) {
        const bool taken = pick.source == FileSource::Gallery || pick.source == FileSource::Camera;
        addPaths({pick.path}, taken ? pick.source : FileSource::Document, FileSource::Document);
    };
    startDetached(ComposerAttachmentPicker::show(std::move(context)), q, [] {});
}

bool MessageInputWidget::Impl::activeHasText() const
{
    if (expanded)
        return !expandedEditor->editor()->toPlainText().trimmed().isEmpty();
    return field->hasText();
}

void MessageInputWidget::Impl::render()
{
    const AttachmentUploadState state = attachmentState();
    // The previews are rebuilt only when the list changed, not per keystroke.
    if (!renderedList || *renderedList != state) {
        renderedList = state;
        QList<ComposerAttachment> images;
        QList<ComposerAttachment> files;
        QList<UploadedFile> fileRecords;
        for (const UploadedFile &file : state.files) {
            (file.fileType == FileType::Image ? images : files)
                .append(composerAttachmentView(file));
            if (file.fileType != FileType::Image)
                fileRecords.append(file);
        }
        imageStrip->setImages(images);
        imageStrip->setVisible(!narrow && !images.isEmpty());
        fileCards->setFiles(files);
        addSpotlightLocks(state, fileRecords);
        fileCards->setVisible(!narrow && !files.isEmpty());
        if (narrow) {
            QList<ComposerAttachment> all;
            for (const UploadedFile &file : state.files)
                all.append(composerAttachmentView(file));
            fileChips->setFiles(all);
        }
        fileChips->setVisible(narrow && !state.files.isEmpty());
    }

    const bool editing = edit.has_value();
    editBar->setVisible(editing);
    if (editing)
        editPreview->setText(editPreview->fontMetrics().elidedText(
            deltaToReadableText(edit->baseline.value_or(QString())), Qt::ElideRight,
            std::max(80, q->width() - 80)));

    const bool atLimit = state.files.size() >= config.attachmentPolicy.effectiveMaxFiles();
    const bool allowsAttach =
        config.attachmentPolicy.allowImages || config.attachmentPolicy.allowFiles;
    expandButton->setVisible(expandIcon);
    emojiButton->setVisible(config.showEmojiStickers && !expandIcon);
    attachButton->setVisible(allowsAttach && !atLimit && !expandIcon);
    const AudioRecorderState voice = recorderState();
    micButton->setVisible(config.showVoiceRecorder && !config.slug.isEmpty() && !expandIcon &&
                          !hasText && state.files.isEmpty() && !voice.holdsSomething());
    const bool sendable = canSend();
    sendButton->setEnabled(sendable);
    expandedSendButton->setVisible(hasText || !state.files.isEmpty());
    expandedSendButton->setEnabled(sendable);
    // Hidden, the other input takes no room: the rich editor is tall.
    compactBox->setVisible(!expanded && !narrow);
    expandedBox->setVisible(expanded);
    renderVoice(voice);
    renderNarrow();
    if (narrow)
        return;

    // One to four lines: the field grows with its text (chips make a line
    // taller than the font's), then scrolls.
    const int lineHeight = QFontMetrics(field->font()).lineSpacing();
    const int documentHeight =
        field->viewport()->width() > 0 ? int(std::ceil(field->document()->size().height())) : 0;
    const int height =
        std::clamp(documentHeight, lineHeight + 8, kComposerFieldMaxLines * (lineHeight + 6)) + 2;
    field->setVerticalScrollBarPolicy(field->lineCount() > kComposerFieldMaxLines
                                          ? Qt::ScrollBarAsNeeded
                                          : Qt::ScrollBarAlwaysOff);
    if (field->height() != height || field->minimumHeight() != height)
        field->setFixedHeight(height);
    if (QWidget *window = q->window(); window && window != q)
        expandedEditor->setMaximumHeight(int(window->height() * kComposerExpandedHeightShare));
}

void MessageInputWidget::Impl::addSpotlightLocks(const AttachmentUploadState &state,
                                                 const QList<UploadedFile> &fileRecords)
{
    // PDFs of a confidential conversation may go out spotlight-locked.
    const bool confidential = !config.slug.isEmpty() &&
                              container.read(memberConversationConfidentialProvider(config.slug));
    if (!confidential)
        return;
    const QList<QWidget *> cards = fileCards->cards();
    for (int i = 0; i < cards.size() && i < fileRecords.size(); ++i) {
        if (!composerOffersSpotlightLock(confidential, fileRecords.at(i)))
            continue;
        const QString id = fileRecords.at(i).id;
        // The toggle's card is rebuilt by the change: it happens after the tap.
        auto *lock = new SpotlightLockToggle(
            state.isLocked(id),
            [this, id] {
                QTimer::singleShot(0, q, [this, id] { attachments().toggleSpotlightLock(id); });
            },
            cards.at(i));
        lock->show();
    }
}

void MessageInputWidget::Impl::applyTheme()
{
    const AppTheme &t = theme();
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, t.scheme.surface);
    palette.setColor(QPalette::Text, t.scheme.onSurface);
    palette.setColor(QPalette::PlaceholderText, t.hintColor);
    field->setPalette(palette);
    QPalette own = q->palette();
    own.setColor(QPalette::Window, t.scheme.surface);
    own.setColor(QPalette::WindowText, t.scheme.onSurface);
    q->setPalette(own);
    q->setAutoFillBackground(true);
    render();
}

void MessageInputWidget::Impl::updateExpandIcon()
{
    const qreal width = field->width();
    if (width <= 0)
        return;
    // The field's own layout already knows its lines: no second layout of
    // the whole text on every keystroke.
    const bool show = field->lineCount() > kComposerExpandIconLines;
    if (show != expandIcon)
        expandIcon = show;
}

void MessageInputWidget::Impl::inputChanged()
{
    closeSpellSuggestion();
    hasText = activeHasText();
    if (!expanded)
        updateExpandIcon();
    recomputeEditDirty();
    if (!seeding)
        typing.inputChanged(hasText);
    if (!expanded && !narrow)
        scheduleSpellCheck();
    if (linkCard)
        linkCard->feed(expanded ? expandedEditor->editor()->toPlainText().trimmed()
                                : field->toPlainText());
    render();
}

QString MessageInputWidget::Impl::extractBody() const
{
    if (expanded)
        return expandedBody(
            QuillDeltaParser::opsFromDocument(*expandedEditor->editor()->document()),
            config.plainTextOutput);
    return compactBody(field->content());
}

void MessageInputWidget::Impl::seedContent(const QString &body, bool focus)
{
    seeding = true;
    if (const auto ops = deltaOpsOfBody(body)) {
        expandedEditor->editor()->loadOps(editorOpsFromDelta(*ops));
        field->clearContent();
        expanded = true;
        if (focus)
            expandedEditor->editor()->setFocus();
    } else {
        field->setContent(compactContentFromBody(body));
        expanded = false;
        if (focus)
            field->setFocus();
    }
    hasText = activeHasText();
    seeding = false;
    updateExpandIcon();
    render();
}

void MessageInputWidget::Impl::clearTextControllers()
{
    seeding = true;
    field->clearContent();
    expandedEditor->editor()->loadOps(QJsonArray());
    seeding = false;
    closeSpellSuggestion();
    hasText = false;
    expanded = false;
    expandIcon = false;
    render();
}

void MessageInputWidget::Impl::setExpanded(bool toExpanded)
{
    if (toExpanded == expanded)
        return;
    seeding = true;
    if (toExpanded) {
        expandedEditor->editor()->loadOps(editorOpsFromCompact(field->content()));
        expanded = true;
        QTextCursor start(expandedEditor->editor()->document());
        expandedEditor->editor()->setTextCursor(start);
        expandedEditor->editor()->setFocus();
    } else {
        // Formatting is dropped on the way back; mentions stay chips.
        field->setContent(compactFromEditorOps(
            QuillDeltaParser::opsFromDocument(*expandedEditor->editor()->document())));
        expanded = false;
        field->setFocus();
    }
    seeding = false;
    hasText = activeHasText();
    updateExpandIcon();
    render();
}

// -- MessageInputWidget ------------------------------------------------------

MessageInputWidget::MessageInputWidget(ProviderContainer &container, MessageInputHost &host,
                                       QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Impl>(this, container, host))
{
    d->build();
    d->watchAttachments();
    d->watchRecorder();
    d->watchSpelling();
    d->restoreDraft();
    if (const auto target = host.editTarget())
        d->startEdit(*target);
    d->render();
    d->watchHandoff();
    // After the first frame, as a draft restored above would be.
    QTimer::singleShot(0, this, [this] { d->consumePendingShare(); });
}

MessageInputWidget::~MessageInputWidget()
{
    d->typing.stop();
    d->spellTimer.cancel();
    d->spellSub.close();
    d->finishRecordingOnLeave();
    d->stopClipPlayback();
    d->clipPlayerSub.close();
    d->handoffSub.close();
    d->recorderSub.close();
    d->memberPickerSub.close();
    d->attachmentSub.close();
    d->roomSub.close();
    d->saveDraft();
    if (d->edit)
        d->publishEditGuard(false);
    // The floating lists live in the page, not in the composer.
    delete d->pickerLayer.data();
}

void MessageInputWidget::refreshFromHost()
{
    const MessageInputConfig next = d->host.composerConfig();
    if (next == d->config)
        return;
    const bool slugChanged = next.slug != d->config.slug || next.scope != d->config.scope;
    if (!slugChanged) {
        d->config = next;
        d->retranslate();
        d->render();
        return;
    }
    // A conversation switch: the old conversation keeps its draft (none when
    // an edit was open: the edit ends with the switch).
    d->typing.stop();
    d->finishRecordingOnLeave();
    if (d->edit) {
        d->attachments().clear();
        if (d->config.showVoiceRecorder && !d->config.slug.isEmpty())
            d->recorder().cancel();
        d->edit.reset();
        d->publishEditGuard(false);
    } else {
        d->saveDraft();
    }
    d->memberPickerSub.close();
    d->memberState = MentionPickerState{};
    d->config = next;
    d->retranslate();
    d->rebuildLinkCard();
    d->watchAttachments();
    d->watchRecorder();
    d->restoreDraft();
    d->watchHandoff();
    d->consumePendingShare();
}

void MessageInputWidget::loadContentForEdit(ChatMessage message)
{
    d->startEdit(message);
}

void MessageInputWidget::clearInputsForEdit()
{
    if (d->edit)
        d->endEdit();
}

void MessageInputWidget::handleDroppedFiles(QStringList paths)
{
    d->addPaths(paths, FileSource::Gallery, FileSource::Document);
}

void MessageInputWidget::setReplyQuote(QWidget *quote)
{
    if (d->replyQuote)
        d->replyQuote->deleteLater();
    d->replyQuote = quote;
    if (quote) {
        quote->setParent(d->replySlot);
        d->replySlot->layout()->addWidget(quote);
    }
    d->replySlot->setVisible(quote != nullptr);
}

QString MessageInputWidget::currentBody() const
{
    return d->extractBody();
}

bool MessageInputWidget::isEditing() const
{
    return d->edit.has_value();
}

bool MessageInputWidget::isEditDirty() const
{
    return d->edit && d->edit->dirty;
}

void MessageInputWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MessageInputWidget::dropEvent(QDropEvent *event)
{
    QStringList paths;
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
    d->applyForm();
    d->placePickerLayer();
}

void MessageInputWidget::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    d->placePickerLayer();
}

bool MessageInputWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The field's lines depend on its width: measured again on every resize.
    if (watched == d->field && event->type() == QEvent::Resize) {
        d->updateExpandIcon();
        d->render();
    }
    // Ctrl+V in the expanded editor: an image on the clipboard is attached,
    // anything else is the editor's own paste.
    if (watched == d->expandedEditor->editor() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            if (const QMimeData *mime = QApplication::clipboard()->mimeData();
                mime && mime->hasImage()) {
                const QImage image = qvariant_cast<QImage>(mime->imageData());
                if (image.isNull())
                    showComposerError(d->texts().composerUnreadableImage());
                else
                    d->attachPastedImage(image);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin

#include "moc_message_input_widget.cpp"
