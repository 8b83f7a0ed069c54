#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

/// What a controller needs of the drawer it is bound to (the main layout's
/// sliding drawer).
struct DrawerOps {
    std::function<bool()> isOpen;
    std::function<void()> open;
    std::function<void()> close;
};

/// Opens and closes the drawer it is bound to. The narrow main layout binds
/// the session's controller to its drawer; app bars reach the drawer through
/// it (or through the nearest bound drawer above them).
class ZoomDrawerController final : public QObject {
    Q_OBJECT
public:
    explicit ZoomDrawerController(QObject *parent = nullptr);
    ~ZoomDrawerController() override;

    /// Binds `drawer` (unbound again when it is destroyed) and marks it so
    /// that widgets inside it find this controller.
    void bind(QWidget *drawer, DrawerOps ops);
    [[nodiscard]] QWidget *drawer() const { return m_drawer; }
    /// None while bound to no drawer.
    [[nodiscard]] std::optional<bool> isOpen() const;
    /// False when no drawer is bound.
    bool open();
    bool close();

    /// The controller bound to the nearest drawer above `widget`, or nullptr.
    [[nodiscard]] static ZoomDrawerController *above(const QWidget *widget);

private:
    QPointer<QWidget> m_drawer;
    DrawerOps m_ops;
};

/// Opens the controller's drawer when closed and closes it when open; with
/// no drawer bound it changes nothing and writes a developer log line.
void safeToggle(ZoomDrawerController &controller);

} // namespace tavrin
