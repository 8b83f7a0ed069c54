#include "features/profile/presentation/google_calendar_disconnect_sheet.h"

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
    themeController().bind(close, [close](const AppTheme &t) {
        close->setIcon(QIcon(CommonSvg::pixmap(u"assets/svgs/cross_icon.svg"_s,
                                               QSize(t.iconSize.md, t.iconSize.md),
                                               close->devicePixelRatioF(), t.colors.primaryText)));
    });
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
    bindLabelStyle(title, 16, QFont::Bold, [](const AppTheme &) { return AppColors::dangerRed(); });
    titleRow->addWidget(warning);
    titleRow->addWidget(title, 1);
    panel->column()->addLayout(titleRow);
    auto *message = new QLabel(panel);
    message->setObjectName(u"googleCalendarDisconnectMessage"_s);
    message->setWordWrap(true);
    bindLabelStyle(message, 14, QFont::Normal, [](const AppTheme &t) {
        return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
    });
    panel->column()->addWidget(message);

    m_disconnect->setParent(panel);
    m_disconnect->setObjectName(u"googleCalendarDisconnectButton"_s);
    m_disconnect->setAutoRaise(true);
    m_disconnect->setCursor(Qt::PointingHandCursor);
    themeController().bind(m_disconnect, [this](const AppTheme &t) {
        QFont font = t.font(t.text.labelLarge.withWeight(QFont::DemiBold));
        m_disconnect->setFont(font);
        QPalette palette = m_disconnect->palette();
        palette.setColor(QPalette::ButtonText, AppColors::dangerRed());
        m_disconnect->setPalette(palette);
    });
    connect(m_disconnect, &QToolButton::clicked, this, [this] {
        if (m_container.read(googleCalendarProvider).isDisconnecting)
            return;
        QCoro::connect(m_container.read(googleCalendarProvider.notifier()).disconnect(), this,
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

    bindTexts(this, [title, message, this](const AppLocalizations &l10n) {
        title->setText(l10n.pick(u"Disable Integration"_s, u"ချိတ်ဆက်မှုကို ပိတ်ရန်"_s));
        message->setText(l10n.pick(
            u"If you disconnect from Google Calendar, you'll no longer be able to use its "
            u"integration services. If you change your mind, you can reconnect this app later."_s,
            u"Google Calendar နှင့် ချိတ်ဆက်မှုကို ဖြုတ်လိုက်ပါက ၎င်း၏ ချိတ်ဆက်ဝန်ဆောင်မှုများကို "
            u"အသုံးပြုနိုင်တော့မည် မဟုတ်ပါ။ စိတ်ပြောင်းပါက ဤအက်ပ်ကို နောက်မှ ပြန်လည် "
            u"ချိတ်ဆက်နိုင်ပါသည်။"_s));
        m_disconnect->setText(l10n.pick(u"Disconnect"_s, u"ချိတ်ဆက်မှု ဖြုတ်ရန်"_s));
    });
    m_wasConnected = m_container.read(googleCalendarProvider).connected();
    m_state = m_container.listen(
        googleCalendarProvider, [this](const GoogleCalendarState &state) { render(state); },
        FireImmediately::Yes);
}

GoogleCalendarDisconnectSheet::~GoogleCalendarDisconnectSheet() = default;

void GoogleCalendarDisconnectSheet::render(const GoogleCalendarState &state)
{
    m_disconnect->setVisible(!state.isDisconnecting);
    m_spinner->setVisible(state.isDisconnecting);
    if (state.error) {
        showErrorToast(this, *state.error);
        QTimer::singleShot(
            0, this, [this] { m_container.read(googleCalendarProvider.notifier()).clearError(); });
    }
    const bool connected = state.connected();
    if (m_wasConnected && !connected && !state.isLoading) {
        m_wasConnected = false;
        showSuccessToast(this, u"Google Calendar disconnected"_s,
                         u"Google Calendar ချိတ်ဆက်မှု ဖြုတ်ပြီးပါပြီ"_s);
        QTimer::singleShot(0, this, [this] { closeRouteOf(this); });
        return;
    }
    m_wasConnected = m_wasConnected || connected;
}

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
