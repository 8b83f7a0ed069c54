#pragma once

#include "core/state/provider.h"
#include "core/state/required_override.h"
#include "features/chat/domain/chat_message.h"

#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace tavrin {

/// What a signed PDF does when the viewer saves it.
enum class DocumentSaveMode : quint8 {
    /// Nothing can be written back (not a PDF, or no conversation to write to).
    None,
    /// The signed copy takes the place of the attachment on the user's own message.
    ReplaceAttachment,
    /// The signed copy goes to the conversation as a reply to the message.
    SendCopy,
};

/// Everything the document viewer needs to show an attachment and to write a
/// signed copy back.
struct DocumentViewerRequest {
    Attachment attachment;
    /// The message carrying the attachment (its id, text and sender are read).
    ChatMessage message;
    QString conversationId;
    QString conversationSlug;
    DocumentSaveMode saveMode = DocumentSaveMode::None;
    bool allowsDownload = false;
    /// Drawn as a tiled watermark in a confidential conversation.
    std::optional<QString> watermarkName;
    /// The PDF is shown only through the spotlight lens.
    bool spotlightOnly = false;
};

/// Opens the modal document viewer over the window that holds `host`. UI thread;
/// returns at once, the viewer lives in the window's overlay until it closes.
class DocumentViewerLauncher {
public:
    virtual ~DocumentViewerLauncher() = default;
    virtual void open(QWidget *host, DocumentViewerRequest request) = 0;
};

/// Set by the composition (the document viewer feature); the file cards read it.
inline const Provider<std::shared_ptr<DocumentViewerLauncher>> documentViewerLauncherProvider{
    mustBeOverridden<std::shared_ptr<DocumentViewerLauncher>>("documentViewerLauncherProvider")};

} // namespace tavrin
