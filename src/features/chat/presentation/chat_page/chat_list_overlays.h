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
