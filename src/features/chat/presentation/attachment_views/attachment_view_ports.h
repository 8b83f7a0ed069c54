#pragma once

#include "core/state/provider.h"
#include "features/chat/domain/chat_message.h"
#include "shared/feedback/app_toast.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class RevealFileUtil;

/// What a conversation lets its media views do. Outside a conversation (the
/// empty slug) everything is allowed and nothing is watermarked.
struct AttachmentConversationRules {
    bool allowsDownload = true;
    bool allowsCopy = true;
    /// The name drawn over media of a confidential conversation.
    std::optional<QString> watermarkName;

    bool operator==(const AttachmentConversationRules &) const = default;
};

/// Keyed by conversation slug ("" for none). The composition sets it from the
/// conversation lists' permission policy; unset it fails loudly, so a
/// confidential conversation never defaults to "downloads allowed".
extern const Provider<AttachmentConversationRules>::family<QString>
    attachmentConversationRulesProvider;

/// A frame of a video and its length, as far as they are known.
struct VideoPoster {
    std::optional<QByteArray> imageBytes;
    std::optional<std::chrono::milliseconds> duration;

    bool operator==(const VideoPoster &) const = default;
};

/// Keyed by the video's local path while it is being sent, else its file URL.
/// Until the video viewer's poster cache exists this answers no poster: the
/// view draws its neutral frame, never an invented picture.
extern const Provider<VideoPoster>::family<QString> videoPosterPortProvider;

/// Opens an attachment in the document viewer.
class AttachmentDocumentOpener {
public:
    virtual ~AttachmentDocumentOpener() = default;

    struct Request {
        Attachment attachment;
        bool allowsDownload = true;
        std::optional<QString> watermarkName;
        bool spotlightOnly = false;
        /// Set only when the viewer may write a signed copy back: over the
        /// user's own message (replace) or as a reply to another member's.
        std::optional<ChatMessage> message;
        std::optional<QString> conversationId;
        std::optional<QString> conversationSlug;
        bool replaceOwn = false;
    };

    /// Whether the viewer shows files of this name and address.
    [[nodiscard]] virtual bool canPreview(const Attachment &attachment) const = 0;
    /// Opens the viewer over the window of `host`; returns at once.
    virtual void open(QWidget *host, Request request) = 0;
};

/// None until the document viewer is wired in: file cards then download.
extern const Provider<std::shared_ptr<AttachmentDocumentOpener>> attachmentDocumentOpenerProvider;

/// One image handed over to a conversation's composer for editing.
struct ImageEditHandoffItem {
    QString path;
    QString fileName;
    qint64 size = 0;
};

/// Hands an image over to the composer of a conversation (by slug).
using ImageEditHandoff = std::function<void(QString slug, ImageEditHandoffItem item)>;
/// None until the composer takes images: the viewer then offers no "Edit".
extern const Provider<ImageEditHandoff> imageEditHandoffProvider;

/// The stored waveform levels (0..100) of a voice note, keyed by attachment
/// id; none draws the fixed bars. The composition sets the stored records.
extern const Provider<std::optional<QList<int>>>::family<QString> audioWaveformPortProvider;

/// How a saved copy's folder is opened (the system's file manager).
extern const Provider<std::shared_ptr<const RevealFileUtil>> attachmentRevealProvider;

/// Toast options of an error, with an optional subtitle.
[[nodiscard]] AppToast::Options
attachmentErrorToast(std::optional<QString> subtitle = std::nullopt);
[[nodiscard]] AppToast::Options attachmentSuccessToast();

} // namespace tavrin
