#pragma once

#include <QWidget>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// The narrow form's drawer: the menu lies underneath and the main screen
/// slides aside by 78 % of the width, rounding its corners up to 16 px as it
/// opens (280 ms, ease-out cubic opening, ease-in cubic closing). A tap on
/// the uncovered strip of the main screen closes it, and so does Escape
/// (opening moves the keyboard into the drawer) unless something floats
/// above it in the overlay.
class SlideDrawer final : public QWidget {
    Q_OBJECT
public:
    enum class State : quint8 { closed, opening, open, closing };

    static constexpr qreal kSlideFraction = 0.78;
    static constexpr qreal kMaxCornerRadius = 16;

    SlideDrawer(QWidget *menu, QWidget *mainScreen, QWidget *parent = nullptr);
    ~SlideDrawer() override;

    [[nodiscard]] State state() const { return m_state; }
    /// Open or opening.
    [[nodiscard]] bool isOpenOrOpening() const;
    void open();
    void close();
    void toggle();

    [[nodiscard]] QWidget *menu() const { return m_menu; }
    [[nodiscard]] QWidget *mainScreen() const { return m_main; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void animateTo(qreal target);
    void place();

    QWidget *m_menu;
    QWidget *m_main;
    QWidget *m_catcher;
    QVariantAnimation *m_animation;
    qreal m_progress = 0;
    State m_state = State::closed;
};

} // namespace tavrin
