#pragma once

#include "features/chat/presentation/chat_page/chat_row_renderer.h"
#include "features/chat/presentation/message_view/bubble_types.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>

namespace tavrin {

class AppTheme;
class BubbleLayout;
class MessageBubblePainter;
class BubbleLayoutCache;

/// Rows painted as the full bubbles and markers of the message views: bodies
/// through the shared body renderer, reactions, quotes, avatars, day
/// separators and join cards. The host hands the list-wide facts (window,
/// viewer, texts, clock, attachment views) at each call, so a change of
/// language or window is seen on the next measure.
class BubbleChatRowRenderer final : public ChatRowRenderer {
public:
    struct Host {
        std::function<BubbleLayoutContext()> context;
        /// The conversation shown (attachment views key their state on it).
        std::function<QString()> slug;
        /// The room's expanded long bodies; none means every body is collapsed.
        std::function<QSet<QString>()> expandedIds;
        /// Changes when one of the message's attachment blocks changed size.
        std::function<quint64(const QString &messageId)> attachmentRevision;
        /// Whether a sender's avatar opens their profile card (none: drawn only).
        std::function<bool()> avatarOpensProfile;
        /// The preview card a message shows under its text (none before
        /// its delay passed, or when its address has none).
        std::function<std::optional<LinkPreview>(const QString &messageId)> linkPreview;
        /// The running clock of a disappearing message.
        std::function<std::optional<ExpiringMessage>(const QString &messageId)> expiryClock;
        /// The message's translation as the bubble shows it (none: untranslated).
        std::function<BubbleTranslationView(const ChatMessage &message)> translation;
    };

    explicit BubbleChatRowRenderer(Host host, std::shared_ptr<BubbleLayoutCache> cache = {});
    ~BubbleChatRowRenderer() override;

    /// Pixels between the list's right edge and the right edge of what the
    /// user's own rows paint (their bubbles and avatars) outside selection.
    [[nodiscard]] static int ownRowsTrailingRoom(const AppTheme &t);

    [[nodiscard]] QString contentKey(const ChatDisplayItem &item) const override;
    [[nodiscard]] int heightForWidth(const ChatDisplayItem &item, const ChatRowContext &context,
                                     int width) override;
    void paint(QPainter &painter, const QRect &rect, const ChatDisplayItem &item,
               const ChatRowContext &context) override;
    [[nodiscard]] ChatRowHit hitTest(const ChatDisplayItem &item, const ChatRowContext &context,
                                     QSize rowSize, QPoint point) override;
    [[nodiscard]] QString plainText(const ChatDisplayItem &item) const override;
    [[nodiscard]] std::optional<QRect> hoverActionsRect(const ChatDisplayItem &item,
                                                        const ChatRowContext &context,
                                                        const QRect &rect) override;
    [[nodiscard]] std::optional<ChatSelectableText> selectableText(const ChatDisplayItem &item,
                                                                   const ChatRowContext &context,
                                                                   int rowWidth,
                                                                   ChatRowText which) override;

    /// What the bubble is told for one message under the row's facts.
    [[nodiscard]] BubbleInputs inputsFor(const ChatMessage &message, const ChatRowContext &context,
                                         const QString &viewerId) const;

    /// The messages whose rows asked for the picture at `url` when they were
    /// last painted: the rows to paint again once it arrives.
    [[nodiscard]] QSet<QString> messagesShowingPicture(const QString &url) const;

private:
    [[nodiscard]] BubbleLayoutContext layoutContext() const;
    /// The laid-out own body of a message row a selection may cover, and
    /// where it sits in the row; none for markers, deleted messages, while
    /// selecting messages and where copying is not allowed.
    Host m_host;
    std::unique_ptr<MessageBubblePainter> m_painter;
    /// Picture address -> the messages whose rows drew it (or its fallback).
    QHash<QString, QSet<QString>> m_pictureRows;
};

} // namespace tavrin
