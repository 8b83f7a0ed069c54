#pragma once

#include "core/state/provider.h"
#include "features/chat/domain/chat_message.h"

#include <QList>
#include <QObject>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace tavrin {
class ProviderContainer;
}

namespace tavrin::ai_assistant {

/// The attachments one bubble shows.
struct AskAttachmentFacts {
    QString messageId;
    QList<Attachment> attachments;
    bool isMe = false;
    /// The question is on its way.
    bool sending = false;

    bool operator==(const AskAttachmentFacts &) const = default;
};

/// The attachments of the chat's messages, drawn and opened as the
/// conversations do: painted into the bubble, with no widget per message, so
/// that a list measures rows it has no bubble for. Made by the program's
/// composition, one per message list. UI thread.
class AskAttachmentViews : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// The space the attachments take at most `maxWidth` wide; empty for none.
    [[nodiscard]] virtual QSize measure(const AskAttachmentFacts &facts, int maxWidth) = 0;
    virtual void paint(QPainter &painter, const QRect &rect, const AskAttachmentFacts &facts,
                       bool hovered) = 0;
    /// A click at `point` inside the attachments' `rect`: opens, plays or
    /// downloads what it landed on; false when it landed on none.
    virtual bool activate(QWidget *context, const QRect &rect, const AskAttachmentFacts &facts,
                          QPoint point) = 0;

signals:
    /// The message's attachments look different (a picture arrived, a
    /// download moved on): its bubble paints again.
    void repaintRequested(const QString &messageId);
    /// Their size changed: the message is measured again.
    void relayoutRequested(const QString &messageId);
};

using AskAttachmentViewsFactory =
    std::function<std::shared_ptr<AskAttachmentViews>(ProviderContainer &, QWidget *host)>;
/// Set by the composition; without it a bubble shows no attachments.
extern const Provider<AskAttachmentViewsFactory> askAttachmentViewsFactoryProvider;

} // namespace tavrin::ai_assistant
