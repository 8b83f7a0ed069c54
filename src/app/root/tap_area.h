#pragma once

#include <QWidget>

#include <functional>

namespace tavrin {

/// A painted control that runs its tap on a left click released inside it,
/// or on Return, Enter or Space. The tap may delete the control: nothing of
/// it is touched afterwards.
class TapArea : public QWidget {
    Q_OBJECT
public:
    explicit TapArea(std::function<void()> onTap, QWidget *parent = nullptr);
    ~TapArea() override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_onTap;
};

} // namespace tavrin
