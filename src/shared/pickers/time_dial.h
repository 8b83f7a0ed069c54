#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace tavrin {

class AppTheme;

/// The time picker's colours, from the theme: the brand for what is chosen,
/// a light grey (a faint white on dark) behind the dial and the boxes.
struct TimeDialColors {
    QColor background;
    QColor dial;
    QColor hand;
    QColor selectedFill;
    QColor selectedText;
    QColor text;
    QColor selectedNumber;
    QColor border;

    [[nodiscard]] static TimeDialColors of(const AppTheme &t);
};

/// A clock face painted with QPainter for choosing an hour, then a minute.
/// On a 12-hour display the ring holds 12, 1 … 11; on a 24-hour display an
/// inner ring adds 00, 13 … 23. Pressing or dragging picks the nearest value;
/// letting go of an hour turns the face to minutes. Keys: arrows step by one
/// (wrapping), Home and End give the first and last value, Enter turns to
/// minutes or, on minutes, confirms.
class TimeDial final : public QWidget {
    Q_OBJECT
public:
    enum class Mode : quint8 { Hour, Minute };

    explicit TimeDial(bool use24HourFormat, QWidget *parent = nullptr);
    ~TimeDial() override;

    [[nodiscard]] Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    /// 0 … 23 on a 24-hour display, 1 … 12 on a 12-hour one.
    [[nodiscard]] int hour() const { return m_hour; }
    void setHour(int hour);
    [[nodiscard]] int minute() const { return m_minute; }
    void setMinute(int minute);
    [[nodiscard]] bool uses24HourFormat() const { return m_use24; }

    /// The value of the current mode under a point of the face, if any
    /// (the centre itself has none).
    [[nodiscard]] std::optional<int> valueAt(QPointF point) const;
    /// Where a value of the current mode sits on the face.
    [[nodiscard]] QPointF positionOf(int value) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

signals:
    void hourChanged(int hour);
    void minuteChanged(int minute);
    void modeChanged(TimeDial::Mode mode);
    /// Enter on the minutes.
    void confirmed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void pick(QPointF point);
    void setValue(int value);
    [[nodiscard]] int value() const;
    void step(int delta);
    void updateAccessibleText();
    [[nodiscard]] qreal faceRadius() const;
    [[nodiscard]] QPointF centre() const;
    [[nodiscard]] bool isInnerRing(int hour) const;

    bool m_use24;
    Mode m_mode = Mode::Hour;
    int m_hour;
    int m_minute = 0;
    bool m_dragging = false;
};

} // namespace tavrin
