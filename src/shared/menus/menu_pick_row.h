#pragma once

#include <QWidget>

#include <functional>

namespace tavrin {

/// A whole-row tap target of the kit's picking menus (a check box and a
/// name, say): a tap anywhere, Space or Enter runs the action; Up and Down
/// move between rows; the focused row is tinted.
class MenuPickRow final : public QWidget {
    Q_OBJECT
public:
    MenuPickRow(std::function<void()> action, QWidget *parent);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<void()> m_action;
};

} // namespace tavrin
