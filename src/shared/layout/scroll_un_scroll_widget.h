#pragma once

#include <QWidget>

QT_BEGIN_NAMESPACE
class QScrollArea;
QT_END_NAMESPACE

namespace tavrin {

/// Shows `child` as it is, or, with the scrollable flag, inside a horizontal
/// scroller (wide tables on narrow windows).
class ScrollUnScrollWidget final : public QWidget {
    Q_OBJECT
public:
    ScrollUnScrollWidget(bool scrollable, QWidget *child, QWidget *parent = nullptr);
    ~ScrollUnScrollWidget() override;

    /// The scroller, or nullptr without the flag.
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }

private:
    QScrollArea *m_scroll = nullptr;
};

} // namespace tavrin
