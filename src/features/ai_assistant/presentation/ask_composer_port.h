#pragma once

#include "core/state/provider.h"
#include "features/uploads/domain/input_attachment_policy.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace tavrin {
class ProviderContainer;
}

namespace tavrin::ai_assistant {

/// A question as the composer hands it over: the text as typed, the
/// finished uploads' ids and the files themselves for the question's bubble.
struct AskOutgoing {
    QString text;
    QStringList uploadIds;
    QList<UploadedFile> previews;
};

/// What the chat's composer is set to.
struct AskComposerSettings {
    /// Keys the composer's draft, attachments and pickers; empty for the
    /// provider chats, which share one.
    QString slug;
    QString hint;
    InputAttachmentPolicy attachmentPolicy;
    FileUploadType uploadType = FileUploadType::llmAsk;
    bool memberMentions = true;
    bool keywordMentions = true;
    /// An answer runs: the send button stops it instead.
    bool generating = false;

    bool operator==(const AskComposerSettings &) const = default;
};

/// The chat's composer, the conversations' own, made by the program's
/// composition: it hands over finished questions and never calls the service.
class AskComposerPort : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void setSettings(AskComposerSettings settings) = 0;
    /// The host's control before the send button; the composer owns it.
    virtual void setTrailingAction(QWidget *control) = 0;
    /// Files dropped onto the chat, attached as a drop onto the composer is.
    virtual void attachFiles(QStringList paths) = 0;

signals:
    void sendRequested(const tavrin::ai_assistant::AskOutgoing &question);
    void stopRequested();
};

using AskComposerFactory = std::function<AskComposerPort *(ProviderContainer &, QWidget *parent)>;
/// Set by the composition; without it a chat has no composer.
extern const Provider<AskComposerFactory> askComposerFactoryProvider;

} // namespace tavrin::ai_assistant
