#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/composer/message_input_host.h"

#include <QStringList>
#include <QWidget>

#include <memory>

namespace tavrin {

class ProviderContainer;

/// The message input bar under a conversation's message list (and under the
/// assistant chat): the compact field with mention chips or the expanded
/// rich editor, attachments, voice clip, emoji and stickers, drafts per
/// conversation and edit mode. It hands finished messages to its host and
/// never calls the service. `container` and `host` must outlive it. UI thread.
class MessageInputWidget final : public QWidget {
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

    /// The body a send would hand over now.
    [[nodiscard]] QString currentBody() const;
    [[nodiscard]] bool isEditing() const;
    [[nodiscard]] bool isEditDirty() const;

    struct Impl;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    std::unique_ptr<Impl> d;
};

} // namespace tavrin
