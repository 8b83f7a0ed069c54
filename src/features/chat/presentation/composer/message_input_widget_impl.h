#pragma once

// The composer's private parts, shared by its implementation files only.

#include "core/state/subscription.h"
#include "core/time/timer_handle.h"
#include "features/chat/presentation/composer/chat_draft_notifier.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/composer_typing_notice.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/message_input_widget.h"
#include "features/chat/presentation/composer/spell_suggestion_list.h"
#include "features/chat/presentation/composer/sticker_packs.h"
#include "features/chat/presentation/mention_input_notifier.h"
#include "features/uploads/domain/attachment_upload_notifier.h"
#include "shared/rich_text/composer_attachments.h"
#include "shared/rich_text/mention_picker_overlay.h"
#include "shared/states/view_binding.h"

#include <QImage>
#include <QStringList>

#include <QCoroTask>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;
class ComposerFilePreview;
class ComposerImagePreview;
class ComposerIconButton;
class ComposerLevelBars;
class ComposeLinkPreviewCard;
class ComposerFileChips;
class EmojiStickerPopup;
class AudioRecorderNotifier;
struct AudioRecorderState;
class Clock;
class MentionTextField;
class QuillEditorWithToolbar;

/// An error toast of the composer.
void showComposerError(const QString &text);

/// The box of a compact field: a 1-pixel border in the divider colour with
/// 5-pixel rounded corners.
[[nodiscard]] QWidget *newComposerInputBox(QWidget *parent);

/// The kit's view of one upload record.
[[nodiscard]] ComposerAttachment composerAttachmentView(const UploadedFile &file);

/// The message being edited and how far its loading got.
struct ComposerEditState {
    QString messageId;
    bool awaitingFullBody = false;
    std::optional<QString> baseline;
    bool dirty = false;
};

struct MessageInputWidget::Impl {
    Impl(MessageInputWidget *owner, ProviderContainer &container, MessageInputHost &host);

    // Building and showing.
    void build();
    void retranslate();
    void render();
    void addSpotlightLocks(const AttachmentUploadState &state,
                           const QList<UploadedFile> &fileRecords);
    void applyTheme();
    [[nodiscard]] const AppLocalizations &texts() const;

    // Keys of the shared per-composer state.
    [[nodiscard]] ComposerKey draftKey() const { return {config.scope, config.slug}; }
    /// The attachment list in use: while an edit is open it is a list of its
    /// own, so the draft's attachments wait untouched until the edit ends.
    [[nodiscard]] AttachmentListKey attachmentKey() const;
    [[nodiscard]] AttachmentUploadNotifier &attachments() const;
    [[nodiscard]] AttachmentUploadState attachmentState() const;
    void watchAttachments();

    // Text.
    [[nodiscard]] QString extractBody() const;
    void seedContent(const QString &body, bool focus);
    void clearTextControllers();
    void setExpanded(bool expanded);
    void inputChanged();
    void updateExpandIcon();
    [[nodiscard]] bool activeHasText() const;

    // Sending.
    void requestSend();
    [[nodiscard]] QCoro::Task<> sendMessage();
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] bool canSend() const;
    void clearInputs();
    [[nodiscard]] std::optional<QJsonObject> uploadPayload() const;

    // Drafts.
    void restoreDraft();
    void saveDraft();
    void syncDraftHolds();

    // Edit mode.
    void startEdit(const ChatMessage &message);
    void endEdit();
    void captureEditBaseline();
    void recomputeEditDirty();
    void publishEditGuard(bool editing);
    [[nodiscard]] bool editAllowsSubmit() const;

    // The member picker.
    void updateMemberPicker();
    void renderMemberPicker();
    void moveMemberHighlight(int delta);
    void acceptMember();
    void closeMemberPicker();
    [[nodiscard]] MentionInputNotifier *memberPicker();

    // The "#" keyword picker: its candidates come through the keyword port.
    void updateKeywordPicker();
    void renderKeywordPicker();
    void acceptKeyword();
    void closeKeywordPicker();
    [[nodiscard]] bool keywordListUsable() const;
    [[nodiscard]] static QCoro::Task<> loadKeywords(QPointer<MessageInputWidget> composer,
                                                    QString slug);

    void rebuildLinkCard();

    // The narrow form: hosts below the tablet width get the plain field in a
    // 50-high box with a taller toggle, file chips and an action row under it.
    static constexpr int kNarrowBelowWidth = 481;
    static constexpr int kNarrowBoxHeight = 50;
    void buildNarrow();
    /// Chooses the form for the composer's width; the field moves between
    /// the two boxes, its text and caret untouched.
    void applyForm();
    void renderNarrow();
    void toggleTall();
    /// The box's height at this moment of its animation towards `target`.
    [[nodiscard]] int narrowBoxHeightNow(int target);
    /// Narrow, the member, keyword and spelling lists float just above the
    /// composer over the page (the layer is the composer's parent's child)
    /// instead of pushing the composer's content down.
    void floatPickers(bool floating);
    void placePickerLayer();
    void openAttachmentPicker(QWidget *anchor);
    /// The narrow attach button: with no free slot it says so instead.
    void narrowAttach();
    /// The narrow form's send: what can go goes through the same checks as
    /// the desktop's, refused with a toast while uploads are pending.
    [[nodiscard]] bool narrowCanSend() const;

    // Emoji.
    void toggleEmoji();
    void insertEmoji(const QString &emoji);
    void attachSticker(const Sticker &sticker);
    [[nodiscard]] static QCoro::Task<> addSticker(QPointer<MessageInputWidget> composer,
                                                  Sticker sticker,
                                                  std::function<bool(qint64)> tooLarge);

    // Spelling.
    static constexpr std::chrono::milliseconds kComposerSpellDelay{300};
    void watchSpelling();
    void scheduleSpellCheck();
    void runSpellCheck();
    void handleFieldTapForSpellCheck();
    [[nodiscard]] std::optional<MisspelledRange> spellRangeAt(int offset) const;
    void closeSpellSuggestion();
    void applySpellSuggestion(const QString &suggestion);
    void renderSpellSuggestion();

    // The voice clip.
    [[nodiscard]] ComposerKey recorderKey() const;
    [[nodiscard]] AudioRecorderNotifier &recorder() const;
    [[nodiscard]] AudioRecorderState recorderState() const;
    void buildVoice();
    void watchRecorder();
    void renderVoice(const AudioRecorderState &state);
    void startRecording();
    void finishRecordingOnLeave();
    // Hearing the clip before it is sent, through the session's audio player.
    [[nodiscard]] QString clipPlaybackId() const;
    void toggleClipPlayback();
    void stopClipPlayback();
    void renderClipPlayback();

    // Attachments coming in.
    void addPaths(const QStringList &paths, FileSource imageSource, FileSource fileSource);
    void attachPastedImage(const QImage &image);
    struct AcceptedFile {
        QString name;
        QString path;
        qint64 size = 0;
        FileSource source = FileSource::File;
        bool image = false;
    };
    [[nodiscard]] static QCoro::Task<> addInOrder(QPointer<MessageInputWidget> composer,
                                                  AttachmentListKey key, QList<AcceptedFile> files);
    [[nodiscard]] static QCoro::Task<> pasteImage(QPointer<MessageInputWidget> composer,
                                                  AttachmentListKey key, QImage image);
    /// Images other screens handed to this conversation's composer.
    void watchHandoff();
    /// Takes content shared into this conversation from outside, once.
    void consumePendingShare();
    void takeHandedImages();
    [[nodiscard]] static QCoro::Task<> attachHandedImages(QPointer<MessageInputWidget> composer,
                                                          AttachmentListKey key,
                                                          QList<ComposerHandedImage> images);
    /// Deletes the composer's own temporary files that left the list.
    void dropLeftTempFiles(const AttachmentUploadState &state);

    MessageInputWidget *q;
    ProviderContainer &container;
    MessageInputHost &host;
    MessageInputConfig config;
    Clock &clock;
    QPointer<MessageInputWidget> alive;

    QVBoxLayout *column = nullptr;
    QWidget *replySlot = nullptr;
    QPointer<QWidget> replyQuote;
    QWidget *editBar = nullptr;
    QLabel *editLabel = nullptr;
    QLabel *editPreview = nullptr;
    ComposerIconButton *editCancel = nullptr;
    ComposerImagePreview *imageStrip = nullptr;
    ComposerFilePreview *fileCards = nullptr;
    QWidget *inputs = nullptr;
    QWidget *compactBox = nullptr;
    QHBoxLayout *compactFieldRow = nullptr;
    QWidget *narrowBox = nullptr;
    QHBoxLayout *narrowFieldRow = nullptr;
    QWidget *narrowActions = nullptr;
    ComposerFileChips *fileChips = nullptr;
    ComposerIconButton *narrowTall = nullptr;
    ComposerIconButton *narrowCamera = nullptr;
    ComposerIconButton *narrowAttachButton = nullptr;
    ComposerIconButton *narrowSend = nullptr;
    bool narrow = false;
    bool tall = false;
    TimerHandle narrowBoxAnimation;
    int narrowBoxFrom = kNarrowBoxHeight;
    std::chrono::microseconds narrowBoxStart{0};
    QPointer<QWidget> pickerLayer;
    QWidget *expandedBox = nullptr;
    MentionTextField *field = nullptr;
    QuillEditorWithToolbar *expandedEditor = nullptr;
    ComposerIconButton *expandButton = nullptr;
    ComposerIconButton *collapseButton = nullptr;
    ComposerIconButton *emojiButton = nullptr;
    ComposerIconButton *attachButton = nullptr;
    ComposerIconButton *micButton = nullptr;
    ComposerIconButton *sendButton = nullptr;
    ComposerIconButton *expandedSendButton = nullptr;

    MentionPickerOverlay<MentionableUser> *memberList = nullptr;
    SpellSuggestionList *spellList = nullptr;
    SpellSuggestionState spellSuggestion;
    MentionPickerState memberState;
    MentionPickerOverlay<ComposerKeyword> *keywordList = nullptr;
    /// The keywords of the conversation in `keywordsFor`, once loaded.
    std::optional<QList<ComposerKeyword>> keywords;
    QString keywordsFor;
    bool keywordsLoading = false;
    int keywordTrigger = -1;
    QString keywordQuery;
    QList<ComposerKeyword> keywordMatches;
    int keywordHighlight = 0;
    int memberHighlight = 0;

    QVBoxLayout *linkSlot = nullptr;
    ComposeLinkPreviewCard *linkCard = nullptr;
    QWidget *emojiSlot = nullptr;
    EmojiStickerPopup *emojiPanel = nullptr;
    bool emojiOpen = false;
    QWidget *recordingBar = nullptr;
    ComposerLevelBars *liveLevels = nullptr;
    QWidget *clipPanel = nullptr;
    ComposerLevelBars *clipWaveform = nullptr;
    QLabel *clipDuration = nullptr;
    ComposerIconButton *clipPlay = nullptr;
    int lastRecorderFailure = 0;

    std::optional<AttachmentUploadState> renderedList;
    bool expanded = false;
    bool hasText = false;
    bool expandIcon = false;
    bool seeding = false;
    bool sending = false;
    std::optional<ComposerEditState> edit;
    std::optional<MessageExpiry> expiry;
    /// Ids of failed attachment notices already shown (one toast per failure).
    int lastShownFailureSeq = 0;
    QString lastShownFailureCode;
    /// Paths of the list as last seen, to tell which files left it.
    QStringList listedPaths;
    ComposerTypingNotice typing;
    TimerHandle spellTimer;

    // Declared last: their callbacks touch everything above.
    Subscription attachmentSub;
    Subscription roomSub;
    Subscription memberPickerSub;
    Subscription recorderSub;
    Subscription spellSub;
    /// Open from the first play of a clip on: the player exists only then.
    Subscription clipPlayerSub;
    Subscription handoffSub;
    /// The theme and the language: closed first, with the widget's look.
    ViewBinding binding;
};

} // namespace tavrin
