#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

/// One event of a day's timeline, in local wall time.
struct DayTimelineEntry {
    QString id;
    QString title;
    QString caption;
    QTime start;
    int minutes = 30;
};

/// Where an entry sits: overlapping entries share their cluster's width side
/// by side, each in its own column.
struct DayTimelineBox {
    int entry = 0;
    int column = 0;
    int columns = 1;
    qreal top = 0;
    qreal height = 0;

    bool operator==(const DayTimelineBox &) const = default;
};

/// The boxes of `entries` on an hour grid of `hourHeight` pixels, in entry
/// order; an entry ends at midnight at the latest.
[[nodiscard]] QList<DayTimelineBox> layoutDayTimeline(const QList<DayTimelineEntry> &entries,
                                                      qreal hourHeight);

/// Where a day's timeline first scrolls to: an hour before now on today (not
/// before midnight), else the first entry's start, else 9:00.
[[nodiscard]] QTime dayTimelineInitialTime(QDate day, QDate today, QTime now,
                                           const QList<DayTimelineEntry> &entries);

/// A whole day on an hour grid: 0:00 to 24:00 in slots of 64 pixels, a
/// 56-pixel ruler of "HH:mm" labels, entries drawn as tiles (overlaps side
/// by side). It paints its whole height; put it in a scroll area. Any
/// calendar can use it: it knows entries, not minutes.
class DayTimelineView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHourHeight = 64;
    static constexpr int kRulerWidth = 56;

    explicit DayTimelineView(QWidget *parent = nullptr);
    ~DayTimelineView() override;

    void setEntries(QList<DayTimelineEntry> entries);
    [[nodiscard]] const QList<DayTimelineEntry> &entries() const { return m_entries; }
    [[nodiscard]] const QList<DayTimelineBox> &boxes() const { return m_boxes; }
    /// The id of the first entry under `point`, none on an empty slot.
    [[nodiscard]] std::optional<QString> entryAt(QPoint point) const;
    /// The tile's rectangle of an entry, for tests and hit areas.
    [[nodiscard]] QRectF tileRect(const DayTimelineBox &box) const;
    [[nodiscard]] static int yOf(QTime time);

    std::function<void(const QString &id)> onEntryActivated;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<DayTimelineEntry> m_entries;
    QList<DayTimelineBox> m_boxes;
};

} // namespace tavrin
