#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/expiring_message.h"
#include "features/chat/presentation/composer/composer_part_host.h"
#include "features/chat/presentation/composer/composer_typing_notice.h"
#include "features/chat/presentation/composer/message_input_host.h"
#include "features/uploads/domain/attachment_upload_notifier.h"
#include "shared/states/view_binding.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class Clock;
class ComposeLinkPreviewCard;
class ComposerAttachmentsPart;
class ComposerEditBar;
class ComposerEmojiPart;
class ComposerIconButton;
class ComposerMentionPickers;
class ComposerNarrowForm;
class ComposerSpelling;
class ComposerVoicePart;
class MentionTextField;
class ProviderContainer;
class QuillEditorWithToolbar;
struct ComposerKey;

/// The message input bar under a conversation's message list (and under the
/// assistant chat): the compact field with mention chips or the expanded
/// rich editor, attachments, voice clip, emoji and stickers, drafts per
/// conversation and edit mode. It hands finished messages to its host and
/// never calls the service. `container` and `host` must outlive it. UI thread.
///
/// The widget holds the text, the send path and the drafts; its parts each
/// own their widgets and state: the edit and reply bar, the attachment list
/// with its previews and what comes into it, the mention pickers, spelling,
/// the emoji panel, the voice clip and the narrow form.
class MessageInputWidget final
    : public QWidget
    , private ComposerPartHost {
    Q_OBJECT
public:
    MessageInputWidget(ProviderContainer &container, MessageInputHost &host,
                       QWidget *parent = nullptr);
    ~MessageInputWidget() override;

    /// The host's configuration changed (another conversation, flags).
    void refreshFromHost();
    /// The host's edit target was set: loads the message's full body (the
    /// draft in progress is stashed and comes back when the edit ends).
    void loadContentForEdit(ChatMessage message);
    /// Ends an edit from outside (the host cleared its target).
    void clearInputsForEdit();
    /// Files dropped onto the page: attached as if dropped onto the composer.
    void handleDroppedFiles(QStringList paths);
    /// The reply quote shown above the field, owned by the composer from now
    /// on; nullptr removes it.
    void setReplyQuote(QWidget *quote);
    /// A control of the host's shown just before the send button (the
    /// assistant's scan-area or model picker), in both forms; the composer
    /// owns it from now on and a later one replaces it; nullptr removes it.
    void setTrailingAction(QWidget *control);

    /// The body a send would hand over now.
    [[nodiscard]] QString currentBody() const;
    [[nodiscard]] bool isEditing() const override;
    [[nodiscard]] bool isEditDirty() const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // ComposerPartHost
    [[nodiscard]] const MessageInputConfig &config() const override { return m_config; }
    [[nodiscard]] const AppLocalizations &texts() const override;
    [[nodiscard]] MentionTextField &field() const override { return *m_field; }
    [[nodiscard]] bool isExpanded() const override { return m_expanded; }
    [[nodiscard]] bool isSeeding() const override { return m_seeding; }
    [[nodiscard]] bool isNarrow() const override;
    [[nodiscard]] std::optional<QJsonObject> uploadPayload() const override;
    void renderComposer() override;
    void placePickerLayer() override;
    /// The composer as its parts see it.
    [[nodiscard]] ComposerPartHost &partHost() { return *this; }

    // Building and showing (message_input_widget.cpp).
    void build();
    void buildInputs();
    void connectField();
    void retranslate();
    void applyTheme();
    void rebuildLinkCard();
    void openAttachmentPicker(QWidget *anchor);
    void insertEmoji(const QString &emoji);
    void startRecording();
    /// Chooses the form for the composer's width; the field moves between
    /// the two boxes, its text and caret untouched.
    void applyForm();
    /// Puts the host's control before the send button of the form shown.
    void placeTrailingAction();
    void renderNarrow();
    /// Takes content shared into this conversation from outside, once.
    void consumePendingShare();

    // Text.
    [[nodiscard]] QString extractBody() const;
    void seedContent(const QString &body, bool focus);
    void clearTextControllers();
    void setExpanded(bool expanded);
    void inputChanged();
    void updateExpandIcon();
    [[nodiscard]] bool activeHasText() const;

    // Sending, drafts and edit mode (composer_send_flow.cpp).
    void requestSend();
    [[nodiscard]] QCoro::Task<> sendMessage();
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] bool canSend() const;
    /// The narrow form's send: what can go goes through the same checks as
    /// the desktop's, refused with a toast while uploads are pending.
    [[nodiscard]] bool narrowCanSend() const;
    [[nodiscard]] bool editAllowsSubmit() const;
    void clearInputs();
    [[nodiscard]] ComposerKey draftKey() const;
    void restoreDraft();
    void saveDraft();
    void syncDraftHolds();
    void startEdit(const ChatMessage &message);
    void endEdit();
    void captureEditBaseline();
    void recomputeEditDirty();

    ProviderContainer &m_container;
    MessageInputHost &m_host;
    MessageInputConfig m_config;
    Clock &m_clock;

    QVBoxLayout *m_column = nullptr;
    QVBoxLayout *m_linkSlot = nullptr;
    ComposeLinkPreviewCard *m_linkCard = nullptr;
    QWidget *m_inputs = nullptr;
    QWidget *m_compactBox = nullptr;
    QHBoxLayout *m_compactFieldRow = nullptr;
    MentionTextField *m_field = nullptr;
    QWidget *m_expandedBox = nullptr;
    QuillEditorWithToolbar *m_expandedEditor = nullptr;
    ComposerIconButton *m_expandButton = nullptr;
    ComposerIconButton *m_collapseButton = nullptr;
    ComposerIconButton *m_emojiButton = nullptr;
    ComposerIconButton *m_attachButton = nullptr;
    ComposerIconButton *m_micButton = nullptr;
    ComposerIconButton *m_sendButton = nullptr;
    ComposerIconButton *m_stopButton = nullptr;
    QHBoxLayout *m_actionsRow = nullptr;
    QPointer<QWidget> m_trailing;
    ComposerIconButton *m_expandedSendButton = nullptr;

    bool m_expanded = false;
    bool m_hasText = false;
    bool m_expandIcon = false;
    bool m_seeding = false;
    bool m_sending = false;
    std::optional<MessageExpiry> m_expiry;
    ComposerTypingNotice m_typing;

    // The parts, made as build() reaches them; each leans only on those above it.
    std::unique_ptr<ComposerAttachmentsPart> m_attachments;
    std::unique_ptr<ComposerEditBar> m_editBar;
    std::unique_ptr<ComposerMentionPickers> m_mentions;
    std::unique_ptr<ComposerSpelling> m_spelling;
    std::unique_ptr<ComposerEmojiPart> m_emoji;
    std::unique_ptr<ComposerVoicePart> m_voice;
    std::unique_ptr<ComposerNarrowForm> m_narrow;

    /// The theme and the language: closed first, with the widget's look.
    ViewBinding m_binding;
};

} // namespace tavrin
