#pragma once

#include "core/time/instant.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/chat_side_records.h"
#include "features/chat/presentation/message_view/bubble_types.h"

#include <QList>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace tavrin {

class AppLocalizations;

enum class SystemEventStyle : quint8 { Invite, Join, Created, Generic };

/// The markers of a message list that are not bubbles, drawn without widgets:
/// system event lines, the card of a run of joins, the typing row, the day
/// separator and the floating day pill. Each has a height for a width, a paint
/// into a rectangle of that height and (where it takes taps) a hit test.
class MessageMarkerPainter final {
public:
    MessageMarkerPainter() = delete;

    // System event line.
    [[nodiscard]] static QSize measureSystemEvent(const ChatMessage &message,
                                                  const BubbleLayoutContext &context, int width);
    static void paintSystemEvent(QPainter &painter, const ChatMessage &message,
                                 const BubbleLayoutContext &context, const QRect &rect);

    // Card of a run of invitation and join events.
    [[nodiscard]] static QSize measureGroupJoined(const QList<ChatMessage> &messages,
                                                  const BubbleLayoutContext &context, int width);
    static void paintGroupJoined(QPainter &painter, const QList<ChatMessage> &messages,
                                 const BubbleLayoutContext &context, const QRect &rect);

    // Typing row; `state.typingPhase` lights the dots.
    [[nodiscard]] static QSize measureTyping(const QList<TypingUser> &typers,
                                             const BubbleLayoutContext &context, int width);
    static void paintTyping(QPainter &painter, const QList<TypingUser> &typers,
                            const BubbleLayoutContext &context, const QRect &rect,
                            const BubblePaintState &state);

    // Day separator: rule, pill, rule, 16 above and below.
    [[nodiscard]] static QSize measureDateSeparator(Instant day, const BubbleLayoutContext &context,
                                                    int width);
    static void paintDateSeparator(QPainter &painter, Instant day,
                                   const BubbleLayoutContext &context, const QRect &rect);

    /// The floating day pill's own size (it floats centred at the list's top);
    /// `state.pillOpacity` fades it. It takes no pointer input.
    [[nodiscard]] static QSize measureFloatingPill(Instant day, const BubbleLayoutContext &context);
    static void paintFloatingPill(QPainter &painter, Instant day,
                                  const BubbleLayoutContext &context, const QRect &rect,
                                  const BubblePaintState &state);
};

/// Whether a system message joins a run of invitations and joins: by its type
/// when it has one ("member_invited", "member_joined"), else by its text.
[[nodiscard]] bool isInviteOrJoinEvent(const ChatMessage &message);
[[nodiscard]] SystemEventStyle systemEventStyle(const ChatMessage &message);
/// The line's text: "You invited ..." for the viewer's own invitation, else the message text.
[[nodiscard]] QString systemEventText(const ChatMessage &message, const QString &viewerId,
                                      const AppLocalizations &texts);
/// "9:05 AM" in `zone`.
[[nodiscard]] QString markerClockTime(Instant time, const QTimeZone &zone);
/// "Today", "Yesterday" (the calendar day before today, also across a
/// daylight-saving change) or "Mar 7, 2025", all in `zone`.
[[nodiscard]] QString dayPillLabel(Instant day, Instant now, const QTimeZone &zone,
                                   const AppLocalizations &texts);
/// "Ann, Ben are typing", "Ann, Ben +3 are typing".
[[nodiscard]] QString typingSummary(const QList<TypingUser> &typers, const AppLocalizations &texts);
/// Lit dots (1 to 3) at 0..1 of the typing loop.
[[nodiscard]] int typingDotsLit(qreal phase);
/// The 900 ms loop of the typing dots.
inline constexpr int kTypingDotsLoopMs = 900;

/// One list item's visible extent, as fractions of the viewport (0 top edge... 1).
struct ListItemPosition {
    int index = 0;
    qreal leadingEdge = 0;
    qreal trailingEdge = 0;
};
/// The highest index that is partly visible and below `itemCount` (the
/// topmost item of the reversed list), or none.
[[nodiscard]] std::optional<int> topVisibleIndex(const QList<ListItemPosition> &positions,
                                                 int itemCount);

} // namespace tavrin
