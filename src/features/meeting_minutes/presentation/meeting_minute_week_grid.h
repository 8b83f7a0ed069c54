#pragma once

#include "features/meeting_minutes/domain/meeting_minute_calendar.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QList>
#include <QPixmap>
#include <QStaticText>

#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

namespace tavrin {

/// Seven day columns, Monday to Sunday, under their "Mon 4" headings: each
/// day's minutes as cards from top to bottom in meeting order, or a dash on a
/// day without any. Columns are at least 110 pixels wide, so a narrow view
/// scrolls sideways; the cards scroll up and down while the headings stay.
/// A card opens its minute, a heading its day.
class MeetingMinuteWeekGrid final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr qreal kMinColumnWidth = 110;
    static constexpr int kHeadingHeight = 34;

    explicit MeetingMinuteWeekGrid(QWidget *parent = nullptr);
    ~MeetingMinuteWeekGrid() override;

    void setWeek(QDate monday, QDate selected, MeetingMinuteDays days);
    [[nodiscard]] QDate monday() const { return m_monday; }

    /// The larger of a seventh of the visible width and 110 pixels.
    [[nodiscard]] qreal columnWidth() const;
    /// Seven columns' width, which may be wider than the view.
    [[nodiscard]] int contentWidth() const;
    /// The cards' height: the tallest column's, at least the space below the headings.
    [[nodiscard]] int contentHeight() const;
    /// Where things are drawn now, in the viewport's coordinates (scrolled).
    [[nodiscard]] QRectF headingRect(int column) const;
    [[nodiscard]] QRectF cardRect(int column, int index) const;
    [[nodiscard]] QString headingText(int column) const;
    /// The minutes a column shows, top to bottom.
    [[nodiscard]] QList<MeetingMinute> columnMinutes(int column) const;
    /// The title lines a card draws (at most three, the last elided).
    [[nodiscard]] QStringList cardLines(int column, int index) const;
    /// The card's meeting time as drawn ("9:30 AM").
    [[nodiscard]] QString cardTime(int column, int index) const;
    /// Scrolls the card into view.
    void revealCard(int column, int index);

    std::function<void(const MeetingMinute &)> onOpenMinute;
    std::function<void(QDate)> onOpenDay;

    [[nodiscard]] QSize sizeHint() const override { return {770, 480}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    /// A title broken into at most three lines for one width and look.
    struct TitleLines {
        std::array<QStaticText, 3> lines;
        int count = 0;
    };
    struct Card {
        const TitleLines *title = nullptr;
        const QStaticText *time = nullptr;
        qreal top = 0;
        qreal height = 0;
    };

    /// A heading (card -1) or a card under a point; column -1 on neither.
    struct Hit {
        int column = -1;
        int card = -1;
    };
    [[nodiscard]] Hit hitAt(QPointF at) const;
    /// The first card (cards run top down) whose bottom is at or below `y`.
    [[nodiscard]] static std::vector<Card>::const_iterator
    firstEndingAfter(const std::vector<Card> &cards, qreal y);
    /// Lays the cards out again when the week, the width or the look changed.
    void layoutCards();
    void updateScrollBars();
    [[nodiscard]] QString lookKey() const;
    [[nodiscard]] const TitleLines &titleLines(const QString &title);
    [[nodiscard]] const QStaticText &timeText(const MeetingMinute &minute);
    /// The frame of a card `height` tall with a title of `lines` lines.
    [[nodiscard]] const QPixmap &cardFrame(int lines, QSizeF size);
    [[nodiscard]] qreal columnLeft(int column) const;

    QDate m_monday;
    QDate m_selected;
    MeetingMinuteDays m_days;
    std::array<QList<MeetingMinute>, 7> m_columns;
    std::array<std::vector<Card>, 7> m_cards;
    qreal m_cardsHeight = 0;
    QString m_layoutKey;
    /// Titles and "h:mm AM" texts recur from week to week: each is shaped
    /// once for its width and look, not on every paint or step.
    /// Node maps: the cards point into them.
    std::unordered_map<QString, TitleLines> m_titles;
    std::unordered_map<QString, QStaticText> m_times;
    /// A meeting's moment to its shown time: the zone conversion and the
    /// formatting are done once per moment, not on every step.
    std::unordered_map<qint64, const QStaticText *> m_timeOfMoment;
    /// A card's frame by its title's line count, drawn once per layout.
    std::array<QPixmap, 3> m_frames;
    QString m_textsKey;
};

} // namespace tavrin
