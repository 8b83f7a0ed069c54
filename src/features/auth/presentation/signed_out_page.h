#pragma once

#include <QPointer>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// What a signed-out window shows: the sign-in screen, or the registration
/// screen reached from it and left back to it.
class SignedOutPage final : public QWidget {
    Q_OBJECT
public:
    explicit SignedOutPage(ProviderContainer &container, QWidget *parent = nullptr);
    ~SignedOutPage() override;

    /// The sign-in or the registration screen, whichever is shown.
    [[nodiscard]] QWidget *screen() const { return m_screen; }
    [[nodiscard]] bool showsRegistration() const { return m_registering; }

private:
    void showSignIn();
    void showRegistration();
    void setScreen(QWidget *next);

    ProviderContainer &m_container;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_screen;
    bool m_registering = false;
};

} // namespace tavrin
