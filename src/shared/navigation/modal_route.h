#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

class Navigator;

/// A route drawn in the overlay: a dimmed barrier over the whole window and a
/// panel that subclasses place from the transition's progress. The barrier
/// fades with the progress; a press on it pops the route when dismissible and
/// the route is still the top one.
class ModalRoute : public QWidget {
    Q_OBJECT
public:
    struct Transition {
        QColor barrier;
        bool barrierDismissible = true;
        std::chrono::milliseconds duration{0};
        QEasingCurve enterCurve{QEasingCurve::OutCubic};
        QEasingCurve exitCurve{QEasingCurve::OutCubic};
    };

    explicit ModalRoute(Transition transition, QWidget *parent = nullptr);
    ~ModalRoute() override;

    /// The navigator this route was pushed on (none before the push).
    [[nodiscard]] Navigator *navigator() const;
    /// Transition progress: 0 outside, 1 at rest; already curved.
    [[nodiscard]] qreal progress() const { return m_progress; }
    [[nodiscard]] bool isLeaving() const { return m_leaving; }
    /// Pops this route with a value (does nothing when it is not on top).
    void close(std::optional<QVariant> result = std::nullopt);
    /// What a tap on the barrier does: closes the route without a value when
    /// the barrier is dismissible and the route is not already leaving.
    /// Escape does the same.
    void dismiss();
    /// Refuses every dismissal (barrier tap, Escape) and runs `onRefused`
    /// instead, so that a host can decide whether to close; none restores the
    /// plain behaviour. `close` still pops.
    void setPopGuard(std::function<void()> onRefused);

protected:
    /// Places the panel for the current progress and size.
    virtual void layoutPanel() = 0;
    /// The panel, so that presses on it never reach the barrier.
    [[nodiscard]] virtual QWidget *panel() const = 0;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class Navigator;
    void enter(Navigator *navigator);
    void leave(std::function<void()> done);
    void animate(qreal to, const QEasingCurve &curve, std::function<void()> done);

    Transition m_transition;
    QPointer<Navigator> m_navigator;
    QVariantAnimation *m_animation = nullptr;
    qreal m_progress = 0;
    bool m_leaving = false;
    std::function<void()> m_popGuard;
};

} // namespace tavrin
