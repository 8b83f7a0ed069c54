/*
 * Asks before the calendar is disconnected and then follows the calendar provider's state until
 * the connection is gone. The button only starts the notifier's disconnect; what comes of it is
 * learnt from the state, not from the task. Two subscriptions share that work: the bound view
 * redraws texts, colours and the button or spinner, while the listener calls onState, which shows
 * the toasts and closes the sheet. m_wasConnected carries the connection from one call of onState
 * to the next, so that the end of a connection can be told from never having had one.
 */
#include "features/profile/presentation/google_calendar_disconnect_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/calendar/domain/google_calendar_notifier.h"
#include "features/profile/presentation/profile_metrics.h"
#include "features/profile/presentation/profile_widgets.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// In the light theme the fill is the border's red at an alpha of 0.04, in the dark theme there is
// none. The border is the same in both, so the panel keeps its outline.
ProfilePanel::Look disconnectPanelLook()
{
    return ProfilePanel::Look{[](const AppTheme &t) {
                                  return t.isDark()
                                             ? AppColors::transparent()
                                             : AppColors::withAlpha(AppColors::dangerRed(), 0.04);
                              },
                              {},
                              [](const AppTheme &) { return AppColors::dangerRed(); },
                              true,
                              8};
}

} // namespace

GoogleCalendarDisconnectSheet::GoogleCalendarDisconnectSheet(ProviderContainer &container,
                                                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_disconnect(new QToolButton)
    , m_spinner(new AppLoadingIndicator(18, AppColors::dangerRed(), 2))
{
    setObjectName(u"googleCalendarDisconnectSheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(theme().spacing.xl, theme().spacing.lg, theme().spacing.xl,
                               theme().spacing.xl);
    column->setSpacing(theme().spacing.md);

    auto *close = new QToolButton(this);
    close->setObjectName(u"googleCalendarDisconnectClose"_s);
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIconSize(QSize(theme().iconSize.md, theme().iconSize.md));
    connect(close, &QToolButton::clicked, this, [this] { closeRouteOf(this); });
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(close);
    column->addLayout(closeRow);

    auto *panel = new ProfilePanel(disconnectPanelLook(), this);
    panel->setObjectName(u"googleCalendarDisconnectPanel"_s);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(theme().spacing.sm);
    auto *warning = new QLabel(panel);
    warning->setFixedSize(profileMetrics(theme()).actionIcon);
    warning->setPixmap(CommonSvg::pixmap(u"assets/svgs/warning_icon.svg"_s,
                                         profileMetrics(theme()).actionIcon, devicePixelRatioF(),
                                         AppColors::dangerRed()));
    auto *title = new QLabel(panel);
    title->setObjectName(u"googleCalendarDisconnectTitle"_s);
    bindLabelStyle(title, theme().text.bodyLarge.withWeight(QFont::Bold),
                   [](const AppTheme &) { return AppColors::dangerRed(); });
    titleRow->addWidget(warning);
    titleRow->addWidget(title, 1);
    panel->column()->addLayout(titleRow);
    auto *message = new QLabel(panel);
    message->setObjectName(u"googleCalendarDisconnectMessage"_s);
    message->setWordWrap(true);
    bindLabelStyle(message, theme().text.bodyMedium.withWeight(QFont::Normal),
                   [](const AppTheme &t) {
                       return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant
                                                                  : t.scheme.onSurface;
                   });
    panel->column()->addWidget(message);

    // The button and the spinner were made in the initialiser list, before the panel existed, and
    // get their parent only now. Which of them is visible is settled by the bound callback below.
    m_disconnect->setParent(panel);
    m_disconnect->setObjectName(u"googleCalendarDisconnectButton"_s);
    m_disconnect->setAutoRaise(true);
    m_disconnect->setCursor(Qt::PointingHandCursor);
    connect(m_disconnect, &QToolButton::clicked, this, [this] {
        // Drops a click that arrives while the state reports a disconnect under way, so that the
        // guard does not rest on the button being hidden in time.
        if (m_container.read(googleCalendarProvider).isDisconnecting)
            return;
        startDetached(m_container.read(googleCalendarProvider.notifier()).disconnect(), this,
                      [] {});
    });
    m_spinner->setParent(panel);
    m_spinner->setObjectName(u"googleCalendarDisconnectSpinner"_s);
    auto *actionRow = new QHBoxLayout;
    actionRow->addStretch(1);
    actionRow->addWidget(m_spinner);
    actionRow->addWidget(m_disconnect);
    panel->column()->addLayout(actionRow);
    column->addWidget(panel);
    column->addStretch(1);

    // The two labels are locals, so their pointers are captured by value for the later runs of the
    // bound callback.
    const auto applyTexts = [title, message, this](const AppLocalizations &l10n) {
        title->setText(l10n.profileDisableIntegration());
        message->setText(l10n.profileIfYouDisconnectFromGoogle());
        m_disconnect->setText(l10n.profileDisconnect());
    };
    m_binding = bindView(
        this, m_container,
        [this, close, applyTexts] {
            const AppTheme &t = theme();
            // The colour is drawn into the pixmap, so this icon is made again on each run with the
            // current theme's text colour. The warning icon above has a fixed red and is drawn
            // once.
            close->setIcon(QIcon(CommonSvg::pixmap(
                u"assets/svgs/cross_icon.svg"_s, QSize(t.iconSize.md, t.iconSize.md),
                close->devicePixelRatioF(), t.colors.primaryText)));
            m_disconnect->setFont(t.font(t.text.labelLarge.withWeight(QFont::DemiBold)));
            QPalette palette = m_disconnect->palette();
            palette.setColor(QPalette::ButtonText, AppColors::dangerRed());
            m_disconnect->setPalette(palette);
            applyTexts(AppLocalizations::of(this));
            const GoogleCalendarState &state = m_container.read(googleCalendarProvider);
            // Both follow the same flag in opposite ways, so the row offers either the button or
            // the spinner.
            m_disconnect->setVisible(!state.isDisconnecting);
            m_spinner->setVisible(state.isDisconnecting);
        },
        googleCalendarProvider);
    // The toasts and the close follow each change of the state.
    m_wasConnected = m_container.read(googleCalendarProvider).connected();
    m_state = m_container.listen(
        googleCalendarProvider, [this](const GoogleCalendarState &state) { onState(state); },
        FireImmediately::Yes);
}

GoogleCalendarDisconnectSheet::~GoogleCalendarDisconnectSheet() = default;

void GoogleCalendarDisconnectSheet::onState(const GoogleCalendarState &state)
{
    if (state.error) {
        showErrorToast(this, *state.error);
        // Clearing the error changes the very state whose listener is running, so it waits for the
        // event loop instead of re-entering onState. Once cleared, the same error is not shown
        // again at the next change. With the sheet as its context, the timer does nothing if the
        // sheet is destroyed first.
        QTimer::singleShot(
            0, this, [this] { m_container.read(googleCalendarProvider.notifier()).clearError(); });
    }
    const bool connected = state.connected();
    // A missing connection counts as a disconnect only once the state has stopped loading; until
    // then it may be a passing gap.
    if (m_wasConnected && !connected && !state.isLoading) {
        // Reset before the toast, so that further states arriving ahead of the deferred close do
        // not announce the disconnect again.
        m_wasConnected = false;
        showSuccessToast(AppLocalizations::of(this).profileGoogleCalendarDisconnected());
        // Deferred because closing may destroy the sheet, and with it the subscription this call
        // comes from.
        QTimer::singleShot(0, this, [this] { closeRouteOf(this); });
        return;
    }
    // Once true, it stays true through a loading phase. Connected, then not connected while
    // loading, leaves it set, and the next state that is not connected and no longer loading still
    // triggers the toast and the close.
    m_wasConnected = m_wasConnected || connected;
}

// Ends when the task of AppSideSheet::adaptive ends and returns nothing about the outcome; a
// caller that needs to know whether the calendar is still connected reads it from
// googleCalendarProvider.
QCoro::Task<> showGoogleCalendarDisconnectSheet(ProviderContainer &container, QWidget *context)
{
    AppSideSheet::AdaptiveOptions options;
    options.desktopWidth = 420;
    options.mobileHeightFactor = 0.34;
    options.sheetBorderRadius = 16;
    auto showing =
        AppSideSheet::adaptive(new GoogleCalendarDisconnectSheet(container), context, options);
    co_await std::move(showing);
}

} // namespace tavrin

#include "moc_google_calendar_disconnect_sheet.cpp"
