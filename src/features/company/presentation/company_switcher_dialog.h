#pragma once

#include "core/state/subscription.h"
#include "features/auth/domain/company.h"
#include "shared/states/view_binding.h"

#include <QAbstractButton>
#include <QWidget>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class AppLoadingIndicator;
class AppLocalizations;
class AppTheme;
class CommonOutlinedButton;
class ProviderContainer;
struct CancelRegistrationState;

/// The company switcher: a right side sheet 400 wide on a desktop-size
/// window, else a bottom sheet of 85 % of the height.
class CompanySwitcherDialog final {
public:
    CompanySwitcherDialog() = delete;
    /// Completes when the switcher is closed. `container` must outlive it.
    [[nodiscard]] static QCoro::Task<> show(ProviderContainer &container, QWidget *context);
};

/// "Cancel Registration" with a cross, or a spinner while its cancel runs;
/// dimmed and inert while another company's cancel runs.
class CancelRegistrationPill final : public QAbstractButton {
    Q_OBJECT
public:
    explicit CancelRegistrationPill(QWidget *parent = nullptr);
    ~CancelRegistrationPill() override;

    /// `responds`: a tap runs the cancel; `running`: this row's cancel runs.
    void setMode(bool responds, bool running);
    [[nodiscard]] bool responds() const { return m_responds; }
    [[nodiscard]] bool isRunning() const { return m_running; }
    [[nodiscard]] bool isDimmed() const { return !m_responds && !m_running; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_responds = true;
    bool m_running = false;
    AppLoadingIndicator *m_spinner;
};

/// The switcher's content: title, the companies (current marked, pills
/// where the service allows cancelling) and "Logout". Keeps the cancel
/// notifier alive while shown and reports its outcome as toasts.
class CompanySwitcherBody final : public QWidget {
    Q_OBJECT
public:
    CompanySwitcherBody(ProviderContainer &container, bool isBottomSheet,
                        QWidget *parent = nullptr);
    ~CompanySwitcherBody() override;

    [[nodiscard]] bool isBottomSheet() const { return m_isBottomSheet; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void applyLook(const AppTheme &t);
    void applyTexts(const AppLocalizations &l10n);
    void onCancelState(const CancelRegistrationState &state);
    QCoro::Task<> switchTo(Company company);
    QCoro::Task<> cancel(Company company);
    void signOut();
    void close();

    ProviderContainer &m_container;
    bool m_isBottomSheet;
    QLabel *m_title;
    QLabel *m_subtitle;
    QVBoxLayout *m_list;
    CommonOutlinedButton *m_signOut;
    std::optional<QString> m_lastError;
    bool m_lastSuccess = false;
    Subscription m_cancelSub;
    ViewBinding m_binding;
};

} // namespace tavrin
