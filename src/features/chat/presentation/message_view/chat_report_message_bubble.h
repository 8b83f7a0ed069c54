#pragma once

#include "core/time/timer_handle.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/message_view/bubble_types.h"
#include "features/chat/presentation/message_view/message_bubble_painter.h"
#include "features/chat/presentation/message_view/message_hover_actions.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class BubbleLinkPreviews;
class Clock;
class HoverPopover;
class InlineMessageEditor;

/// One message as a widget, for places that show a few messages (pinned
/// messages, search results, a report): the same painter the list rows use,
/// with hover actions, the message menu and the inline editor as children
/// over it. Every action is the host's; an absent one hides its control.
class ChatReportMessageBubble final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        ChatMessage message;
        BubbleInputs inputs;
        BubbleActions actions;
        QString viewerId;
        /// Shared with the session's lists; none makes one of its own.
        std::shared_ptr<MessageBubblePainter> painter;
        /// Looks up the preview of an address once the 300 ms delay passed;
        /// none shows no preview.
        std::function<std::optional<LinkPreview>(const QString &)> previewLookup;
        /// The clock of the preview delay (the kit's clock when none).
        Clock *clock = nullptr;
    };

    explicit ChatReportMessageBubble(Options options, QWidget *parent = nullptr);
    ~ChatReportMessageBubble() override;

    /// The host rebuilds the bubble with new values (edit mode, a new body...).
    void update(ChatMessage message, BubbleInputs inputs);
    void setActions(BubbleActions actions);

    [[nodiscard]] const ChatMessage &message() const { return m_o.message; }
    [[nodiscard]] bool isHovered() const { return m_hovered; }
    [[nodiscard]] MessageHoverActions *hoverActions() const { return m_hoverActions; }
    [[nodiscard]] InlineMessageEditor *editor() const { return m_editor; }
    /// The open seen-by list, or none.
    [[nodiscard]] QWidget *seenByPopover() const;
    [[nodiscard]] BubbleGeometry bubbleGeometry() const;
    [[nodiscard]] std::optional<QString> previewAddress() const;
    [[nodiscard]] bool isPreviewReady() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

    /// Whether hosts offer translation for a body.
    [[nodiscard]] static bool hasTranslatableText(const QString &body);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] BubbleLayoutContext context() const;
    [[nodiscard]] BubbleInputs effectiveInputs() const;
    void dispatch(const BubbleHit &hit);
    void setHovered(bool hovered);
    void placeChildren();
    void copyMessage();
    /// A tap on the readers' avatars pins their card there, or closes it.
    void toggleSeenBy(const QRect &target);

    Options m_o;
    std::shared_ptr<MessageBubblePainter> m_painter;
    bool m_hovered = false;
    /// Its delay dies with the bubble: one that scrolls past never looks the address up.
    std::unique_ptr<BubbleLinkPreviews> m_previews;
    bool m_loadingFullText = false;
    BubbleHit m_pressed;
    QPointer<MessageHoverActions> m_hoverActions;
    QPointer<InlineMessageEditor> m_editor;
    /// The readers' card beside an anchor laid over their avatars (the list's own card).
    QWidget *m_seenByAnchor = nullptr;
    HoverPopover *m_seenBy = nullptr;
    /// Once a second while the message counts down to its expiry.
    TimerHandle m_expiryTick;
};

} // namespace tavrin
