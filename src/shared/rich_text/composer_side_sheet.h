#pragma once

#include "shared/rich_text/composer_attachments.h"
#include "shared/rich_text/composer_close_guard.h"
#include "shared/rich_text/quill_editor_with_toolbar.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tavrin {

class CommonEmojiPicker;
class ProviderContainer;

/// The composer's emoji panel: the kit's picker, 300 high, 16 columns on
/// desktop-size windows and 8 otherwise; a pick stays open.
class ComposerEmojiPicker final : public QWidget {
    Q_OBJECT
public:
    ComposerEmojiPicker(ProviderContainer &container,
                        std::function<void(const QString &)> onSelected, bool desktop,
                        QWidget *parent = nullptr);
    [[nodiscard]] CommonEmojiPicker *picker() const { return m_picker; }

private:
    CommonEmojiPicker *m_picker;
};

/// The body of a right-hand composer sheet: a close button, the host's top
/// section, the rich-text editor with emoji and attach buttons, the emoji
/// panel, previews of attached images and files with their upload state and
/// the host's footer. The host owns the attachments and the uploads and gets
/// every action through the callbacks; it routes the close button through its
/// close guard.
class ComposerSideSheet final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QWidget *topSection = nullptr;   ///< ownership taken
        QWidget *editorHeader = nullptr; ///< ownership taken
        QString placeholder;
        QString bodyPlaceholder;
        /// The editor's first line is the title (QuillEditorWithToolbar's title mode).
        bool titleMode = false;
        QList<ComposerAttachment> images;
        QList<ComposerAttachment> files;
        std::function<void(PickedAttachment)> onAddAttachment;
        std::function<void(QString)> onRemoveAttachment;
        std::function<void(QString)> onRetryUpload;
        std::function<void()> onClearImages;
        std::function<void()> onCloseRequested;
        QWidget *footer = nullptr; ///< ownership taken
        /// None: the camera option is not offered.
        std::shared_ptr<CameraCaptureLauncher> camera;
        /// Default the system's file dialog.
        ComposerFileChooser chooser;
        std::optional<QString> currentUserId;
    };

    ComposerSideSheet(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~ComposerSideSheet() override;

    /// The host's lists after a change (an added, removed or progressing upload).
    void setImages(const QList<ComposerAttachment> &images);
    void setFiles(const QList<ComposerAttachment> &files);

    [[nodiscard]] QuillEditorWithToolbar *editorView() const { return m_editor; }
    [[nodiscard]] QuillTextEdit *editor() const { return m_editor->editor(); }
    [[nodiscard]] QWidget *closeButton() const { return m_close; }
    [[nodiscard]] QuillToolbarButton *emojiButton() const;
    [[nodiscard]] QuillToolbarButton *attachButton() const;
    [[nodiscard]] ComposerEmojiPicker *emojiPanel() const { return m_emoji; }
    [[nodiscard]] bool isEmojiPanelOpen() const { return m_emoji && m_emoji->isVisible(); }
    [[nodiscard]] ComposerImagePreview *imagePreview() const { return m_imagePreview; }
    [[nodiscard]] ComposerFilePreview *filePreview() const { return m_filePreview; }

    void toggleEmojiPanel();
    /// Inserts `emoji` in place of the selection, whichever way it was made,
    /// and puts the cursor right after it.
    void insertEmoji(const QString &emoji);
    /// Opens the attachment chooser from the attach button.
    void openAttachmentPicker();

private:
    [[nodiscard]] QString textsTooltip(bool emoji) const;

    ProviderContainer &m_container;
    Options m_options;
    QWidget *m_close = nullptr;
    QuillEditorWithToolbar *m_editor = nullptr;
    ComposerEmojiPicker *m_emoji = nullptr;
    QWidget *m_emojiGap = nullptr;
    ComposerImagePreview *m_imagePreview = nullptr;
    QWidget *m_imageGap = nullptr;
    ComposerFilePreview *m_filePreview = nullptr;
    QWidget *m_fileGap = nullptr;
};

/// A composer sheet on screen and the guard every close of it goes through.
struct OpenedComposerSheet {
    QPointer<ComposerSideSheet> sheet;
    QPointer<ComposerCloseGuard> guard;
};

/// The share of a desktop window's width a composer sheet takes.
inline constexpr qreal kComposerSheetDesktopFraction = 0.6;

/// Opens a composer sheet at the right edge of the window of `context` (0.6
/// of a desktop-sized window's width, all of a smaller one) behind its close
/// guard: the close button, Escape, a tap on the barrier and closing the
/// window all go through `hooks`. Every editor that writes rich text in a
/// sheet opens through here. Nothing when `context` is null.
OpenedComposerSheet openGuardedComposerSheet(ProviderContainer &container, QWidget *context,
                                             ComposerSideSheet::Options options,
                                             ComposerCloseGuard::Hooks hooks);

} // namespace tavrin
