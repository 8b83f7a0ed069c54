#pragma once

#include "core/time/timer_handle.h"
#include "features/chat/presentation/chat_page/chat_display_items.h"
#include "features/chat/presentation/chat_page/chat_row_renderer.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tavrin {

class Clock;

/// Where one laid-out row sits: its list index and its edges as fractions of
/// the viewport from the list's leading end (the bottom: 0 is the bottom edge,
/// 1 the top edge).
struct ChatItemPosition {
    int index = 0;
    qreal leading = 0;
    qreal trailing = 0;

    bool operator==(const ChatItemPosition &) const = default;
};

/// The conversation's reversed list: list index 0 is the newest row, drawn at
/// the bottom. Rows of any height are painted over a height cache by a
/// ChatRowRenderer; no widget exists per message. Offsets are measured from
/// the bottom, so rows added at the top (older pages) never move what is
/// shown, and rows added at the bottom are held in place unless the list
/// rests on the newest row. Animations and the end of a user's scroll run on
/// the given clock.
class MessageListView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kEstimatedRowHeight = 56;
    static constexpr int kLoaderRowHeight = 44;
    static constexpr std::chrono::milliseconds kScrollRestDelay{150};
    static constexpr std::chrono::milliseconds kAnimationFrame{16};

    /// `clock` must outlive the view.
    MessageListView(Clock &clock, std::unique_ptr<ChatRowRenderer> renderer,
                    QWidget *parent = nullptr);
    ~MessageListView() override;

    enum class Hold : quint8 {
        /// Keep the newest row on the bottom edge while the list rests there,
        /// else keep the top visible row where it is.
        Natural,
        /// Keep the top visible row where it is, even at the bottom.
        TopRow,
    };

    /// The display items, oldest first; with `loaderRow` an older-page loader
    /// row sits above the oldest item (list index = count).
    void setItems(QList<ChatDisplayItem> items, bool loaderRow, Hold hold = Hold::Natural);
    [[nodiscard]] const QList<ChatDisplayItem> &items() const { return m_items; }
    [[nodiscard]] int displayCount() const { return int(m_items.size()); }
    [[nodiscard]] bool hasLoaderRow() const { return m_loaderRow; }

    struct RowFacts {
        bool selecting = false;
        QSet<QString> selectedIds;
        std::optional<QString> highlightedId;
        qreal flash = 0;
        QSet<QString> buzzIds;
        bool copyAllowed = true;
        bool operator==(const RowFacts &) const = default;
    };
    void setRowFacts(RowFacts facts);
    /// Measures the rows again after something the renderer reads besides the
    /// items changed (an expanded body, the language).
    void relayout();
    [[nodiscard]] const RowFacts &rowFacts() const { return m_facts; }
    /// Paints the row of a message again (alone: its height stays); a message
    /// of a join card paints the card. Nothing when the row is off screen.
    void updateMessageRow(const QString &messageId);

    /// The laid-out rows that meet the viewport, bottom first.
    [[nodiscard]] QList<ChatItemPosition> itemPositions() const;

    /// Places the row's leading (lower) edge `alignment` of the viewport above
    /// the bottom edge, as far as the content allows.
    void jumpTo(int index, qreal alignment);
    /// The same, exactly, and held there while rows come, go or change
    /// height, until the user scrolls or another jump or scroll starts. With
    /// too few older rows above it, blank room shows above the oldest row;
    /// older rows fill it as they arrive, and it goes as the view moves
    /// toward newer rows (nothing scrolls into it).
    void placeAt(int index, qreal alignment);
    /// The same, animated over `duration`; `scrollFinished` reports the end.
    void animateTo(int index, qreal alignment, std::chrono::milliseconds duration);
    [[nodiscard]] bool isAnimating() const { return m_animation.has_value(); }

    /// Pixels between the newest row's lower edge and the bottom edge.
    [[nodiscard]] qreal offset() const { return m_offset; }
    [[nodiscard]] qreal maxOffset() const;
    /// Scrolls by `pixels` toward older rows (negative: toward newer) as the user would.
    void scrollByUser(qreal pixels);

    /// The list index under a viewport point, or none.
    [[nodiscard]] std::optional<int> indexAt(QPoint viewportPoint) const;
    /// The row's box in viewport coordinates (empty when unknown).
    [[nodiscard]] QRect rowRect(int index) const;
    [[nodiscard]] std::optional<int> hoveredIndex() const { return m_hovered; }
    /// What a point of the viewport lands on, as a click there reports it.
    [[nodiscard]] std::optional<std::pair<int, ChatRowHit>> hitAt(QPoint viewportPoint) const;
    /// Where the hover actions of row `index` go in the viewport, when it takes them.
    [[nodiscard]] std::optional<QRect> hoverActionsRect(int index) const;

    /// The display item at list index (none for the loader row or outside).
    [[nodiscard]] const ChatDisplayItem *itemAtIndex(int index) const;

    /// Text selected by a press and drag over the rows' own bodies, by a
    /// double-click on a word or a triple-click on a whole text (only where
    /// copying is allowed), in message
    /// order: each body's selected part, mention chips as names, one line
    /// between two messages. A selection begun in a reply quote stays in that
    /// quote. Empty when none.
    [[nodiscard]] QString selectedText() const;
    [[nodiscard]] bool hasTextSelection() const { return m_textSelection.has_value(); }
    /// The text position a press at the point would select from (in the
    /// reply quote when the point is on it), none off a selectable text.
    [[nodiscard]] std::optional<int> bodyPositionAt(QPoint viewportPoint) const
    {
        const std::optional<TextEnd> end = textEndAt(viewportPoint);
        return end ? std::optional<int>(end->position) : std::nullopt;
    }
    void clearTextSelection();

signals:
    /// The rows on screen or their edges changed.
    void positionsChanged();
    /// The row under the pointer changed (or none is).
    void hoveredChanged();
    /// A scroll caused by the user (wheel, keys, the scroll bar).
    void userScrolled();
    /// A user's scroll came to rest, or an animated scroll ended.
    void scrollEnded();
    /// An animated scroll reached its target.
    void animationFinished();
    void rowClicked(int index, tavrin::ChatRowHit hit, QPoint globalPos);
    void rowContextRequested(int index, tavrin::ChatRowHit hit, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Slot {
        int height = kEstimatedRowHeight;
        bool measured = false;
    };
    /// One end of a text selection: the row (by display key), which of its
    /// texts and the position in it.
    struct TextEnd {
        QString key;
        ChatRowText text = ChatRowText::Body;
        int position = 0;
        bool operator==(const TextEnd &) const = default;
    };
    struct TextSelection {
        TextEnd anchor;
        TextEnd focus;
    };
    /// The part of the text of the item at `position` (oldest first) the
    /// selection covers, none when it covers none of that text.
    [[nodiscard]] std::optional<DeltaTextRange> selectionRangeFor(qsizetype position,
                                                                  ChatRowText text) const;
    [[nodiscard]] std::optional<ChatSelectableText> selectableTextAt(int index,
                                                                     ChatRowText text) const;
    /// Where a press at the point begins: the reply quote under it, else the body.
    [[nodiscard]] std::optional<TextEnd> textEndAt(QPoint viewportPoint) const;
    /// Where a drag from `anchor` reaches at the point: a quote's selection
    /// stays in its quote, a body's runs over the rows' bodies.
    [[nodiscard]] std::optional<TextEnd> focusAt(const TextEnd &anchor, QPoint viewportPoint) const;
    void emitPendingQuoteClick();
    /// Selects the whole text of a triple-click's row, when the press is one.
    [[nodiscard]] bool selectOnTripleClick(QPoint viewportPoint);
    struct CachedHeight {
        QString contentKey;
        int width = 0;
        bool showAvatar = true;
        bool selecting = false;
        int height = 0;
    };

    [[nodiscard]] int rowCount() const { return int(m_slots.size()); }
    [[nodiscard]] ChatRowContext contextFor(int index) const;
    /// The row's facts without the text selection (what its layout depends on).
    [[nodiscard]] ChatRowContext baseContextFor(int index) const;
    void rebuildSlots();
    void rebuildBottoms();
    /// Measures the rows on and near the screen, holding the lowest visible row.
    void measureAround();
    /// Measures again after the cached heights may have gone (a new width,
    /// a relayout), keeping the row on the bottom edge where it was.
    void remeasureHoldingBottomRow();
    [[nodiscard]] bool measure(int index);
    [[nodiscard]] qreal offsetFor(int index, qreal alignment) const;
    /// Puts the placed row back at its alignment (see placeAt).
    void holdPlacement();
    void setOffset(qreal offset);
    void syncScrollBar();
    [[nodiscard]] std::optional<int> firstVisibleIndex() const;
    void noteUserScroll();
    void stepAnimation();
    void stopAnimation();
    void updateHover(QPoint viewportPoint);
    [[nodiscard]] int viewportHeight() const;

    Clock &m_clock;
    std::unique_ptr<ChatRowRenderer> m_renderer;
    QList<ChatDisplayItem> m_items;
    QStringList m_keys;
    bool m_loaderRow = false;
    RowFacts m_facts;
    std::vector<Slot> m_slots;
    /// m_bottoms[i]: pixels from the newest row's lower edge to row i's lower edge.
    std::vector<qint64> m_bottoms;
    QHash<QString, CachedHeight> m_heightCache;
    qreal m_offset = 0;
    /// Blank room above the oldest row (see placeAt); it only ever shrinks.
    qreal m_roomAbove = 0;
    /// The row placeAt holds, by its key, and where.
    struct Placement {
        QString key;
        qreal alignment = 0;
    };
    std::optional<Placement> m_placement;
    bool m_syncingBar = false;
    std::optional<int> m_hovered;
    std::optional<TextEnd> m_pressAnchor;
    std::optional<TextSelection> m_textSelection;
    /// A click on a selectable reply quote waits for the end of a possible
    /// double-click (a word selection) or drag before it jumps.
    struct PendingClick {
        int index = 0;
        ChatRowHit hit;
        QPoint globalPos;
    };
    std::optional<PendingClick> m_pendingQuoteClick;
    TimerHandle m_quoteClickTimer;
    /// The last double-click that selected a word: a press soon after on the
    /// same spot is a triple-click, which selects the whole text.
    struct WordClick {
        QPoint point;
        std::chrono::microseconds at{};
        TextEnd end;
    };
    std::optional<WordClick> m_lastWordClick;

    struct Animation {
        int index = 0;
        /// The target row, found again when the rows change on the way.
        QString key;
        qreal alignment = 0;
        qreal from = 0;
        std::chrono::microseconds start{};
        std::chrono::milliseconds duration{};
    };
    std::optional<Animation> m_animation;
    TimerHandle m_animationTimer;
    TimerHandle m_restTimer;
};

} // namespace tavrin
