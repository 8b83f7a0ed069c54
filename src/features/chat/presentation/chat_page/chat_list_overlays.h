#pragma once

#include "core/time/instant.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// The small painted views laid over the conversation's list.

namespace tavrin {

/// A 42 × 42 round button with a down arrow and, above 0, a count badge
/// ("99+" from 100).
class ScrollToLatestButton final : public QWidget {
    Q_OBJECT
public:
    explicit ScrollToLatestButton(QWidget *parent = nullptr);
    void setCount(int count);
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] static QString badgeText(int count);
    /// The round button in the widget; the rest is the badge's overhang at
    /// its top right.
    [[nodiscard]] QRect discRect() const;
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_count = 0;
};

/// Six shimmering placeholder bubbles shown while a jump loads.
class ChatJumpSkeleton final : public QWidget {
    Q_OBJECT
public:
    explicit ChatJumpSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

/// The veil over the list while files are dragged over the page: the
/// page's surface colour laid over the rows, so they show at `1 - strength`.
class ChatListDimVeil final : public QWidget {
    Q_OBJECT
public:
    explicit ChatListDimVeil(QWidget *parent = nullptr);
    /// 0 (the list as it is) to 1 (covered).
    void setStrength(qreal strength);
    [[nodiscard]] qreal strength() const { return m_strength; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_strength = 0;
};

/// The day of the topmost visible row, in a pill.
class FloatingDayPill final : public QWidget {
    Q_OBJECT
public:
    explicit FloatingDayPill(QWidget *parent = nullptr);
    void setDay(std::optional<Instant> day);
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace tavrin
