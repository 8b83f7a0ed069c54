#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/message_reactions.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

/// The reactors of a message, one entry a member (its winning reaction): the
/// viewer first, then by name ignoring case. The room's own rule (`reactorsFor`).
[[nodiscard]] QList<MessageReactor> messageReactors(const ChatMessage &message,
                                                    const QString &viewerId);
/// Reaction -> count, the highest count first; equal counts keep the order
/// in which the reactions first appear.
[[nodiscard]] QList<QPair<QString, int>> reactorCounts(const QList<MessageReactor> &reactors);
/// Reaction -> the reactors' names (a reaction without a name adds its user
/// id), in the message's order: the chips' tooltips.
[[nodiscard]] QList<QPair<QString, QStringList>> reactionNames(const ChatMessage &message);

/// Where the 320-wide reactor popover goes for an anchor on a screen.
struct ReactorPopoverPlacement {
    bool above = false;
    int left = 0;
    int maxHeight = 0;
    /// Below the anchor: the top edge. Above it: none.
    std::optional<int> top;
    /// Above the anchor: the distance of the bottom edge from the screen's bottom.
    std::optional<int> bottomInset;
};
inline constexpr int kReactorPopoverWidth = 320;
[[nodiscard]] ReactorPopoverPlacement reactorPopoverPlacement(QPoint anchor, QSize screen);

/// The list of who reacted with what: title with the total, filter chips
/// when there are two or more reactions, then the rows. The filter starts
/// unfiltered each time a panel is made.
class ReactorsPanel final : public QWidget {
    Q_OBJECT
public:
    ReactorsPanel(QList<MessageReactor> reactors, bool sheet, int maxHeight,
                  QWidget *parent = nullptr);
    ~ReactorsPanel() override;

    [[nodiscard]] const std::optional<QString> &filter() const { return m_filter; }
    void setFilter(std::optional<QString> reaction);
    /// The rows shown under the current filter.
    [[nodiscard]] QList<MessageReactor> visibleReactors() const;
    [[nodiscard]] QString title() const;
    /// The filter chips' labels ("All", then each reaction), empty without chips.
    [[nodiscard]] QStringList chipLabels() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QList<MessageReactor> m_reactors;
    bool m_sheet;
    std::optional<QString> m_filter;
    QWidget *m_chips = nullptr;
    QWidget *m_rows = nullptr;
};

/// Opens the reactor list at a window point: a popover on a desktop-size
/// window over a light barrier that closes it, else a sheet at the bottom.
/// Nothing for an empty list. `onClosed` runs when it closes.
void showMessageReactors(QPoint anchorInWindow, QWidget *context, QList<MessageReactor> reactors,
                         std::function<void()> onClosed = {});

} // namespace tavrin
