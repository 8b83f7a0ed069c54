/*
 * Draws the "link with personal tools" section of the profile: a gradient title above a row of
 * three tool cards. ProfileToolCard only paints and holds its connected, busy and tappable state,
 * and its owner decides what a click does. GoogleCalendarToolCard wraps one such card and ties it
 * to googleCalendarProvider: render() copies the state into the card, onState() turns new failures
 * into toasts, and handleTap() either starts a sign-in or opens the disconnect sheet. The other
 * two cards just open a "coming soon" dialog.
 */
#include "features/profile/presentation/profile_tool_cards.h"

#include "core/async/detached_task.h"
#include "core/lifecycle/app_resumed_provider.h"
#include "core/state/provider_container.h"
#include "features/calendar/domain/google_calendar_notifier.h"
#include "features/profile/presentation/google_calendar_disconnect_sheet.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/common_info_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/pickers/picker_dialog_route.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The tile is the bordered upper part of a card; the label is drawn below it, after the gap.
// sizeHint(), resizeEvent() and paintEvent() all rely on these values, so the spinner, logo and
// text stay lined up when one changes.
constexpr int kToolCardTileHeight = 90;
constexpr int kToolCardLogoSize = 44;
constexpr int kToolCardBadgeSize = 20;
constexpr int kToolCardLabelGap = 6;

// The section title, drawn in the brand gradient.
class LinkToolsTitle final : public QWidget {
public:
    explicit LinkToolsTitle(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"linkToolsTitle"_s);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The title is painted by hand, so its text is also set as the accessible name; otherwise
        // assistive tools would have nothing to read.
        const auto applyTexts = [this](const AppLocalizations &l10n) {
            m_text = l10n.profileLinkWithPersonalTools();
            setAccessibleName(m_text);
        };
        m_binding = bindView(this, [this, applyTexts] {
            applyTexts(AppLocalizations::of(this));
            updateGeometry();
            update();
        });
    }

    [[nodiscard]] QString text() const { return m_text; }

    // The width is only a starting hint, as the horizontal policy is Expanding. The height is
    // fixed at the bold title font's height plus 4.
    QSize sizeHint() const override
    {
        const AppTheme &t = theme();
        return {200, QFontMetrics(t.font(t.text.titleSmall.withWeight(QFont::Bold))).height() + 4};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(t.font(t.text.titleSmall.withWeight(QFont::Bold)));
        const int textWidth = painter.fontMetrics().horizontalAdvance(m_text);
        // The gradient runs over the text's width, not the widget's, so that a short title still
        // shows both colours. A 180 wide title in a 400 wide widget reaches the second colour at
        // 180. The minimum of 1 keeps the gradient from having zero length when the text is empty.
        QLinearGradient gradient(0, 0, qMax(1, textWidth), 0);
        gradient.setColorAt(0, t.brandAccent());
        gradient.setColorAt(1, AppColors::secondaryBlue());
        painter.setPen(QPen(QBrush(gradient), 1));
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
    ViewBinding m_binding;
};

ModalRoute *buildComingSoonRoute(const QString &title, Navigator *navigator)
{
    // The dialog's callbacks must be able to close the route, but the route can only be built from
    // the finished dialog. They share this holder, which is empty at first and filled once the
    // route exists. The QPointer inside turns null when the route is destroyed, so a late callback
    // does nothing.
    auto route = std::make_shared<QPointer<ModalRoute>>();
    CommonInfoDialog::Options options;
    options.title = title;
    options.success = true;
    options.onConfirm = syncAction([route] {
        if (*route)
            (*route)->close();
    });
    options.onClose = [route] {
        if (*route)
            (*route)->close();
    };
    auto *dialog = new CommonInfoDialog(std::move(options), navigator);
    dialog->setObjectName(u"toolComingSoonDialog"_s);
    auto *shown = new PickerDialogRoute(dialog, 400, true);
    *route = shown;
    return shown;
}

void showToolComingSoon(QWidget *context, const QString &title)
{
    // Without a navigator for this widget no dialog is built at all, and the tap has no effect.
    Navigator *navigator = PickerDialogRoute::navigatorFor(context);
    if (!navigator)
        return;
    startDetached(navigator->pushModal(buildComingSoonRoute(title, navigator)), navigator,
                  [](const std::optional<QVariant> &) {});
}

// The label and message are passed as pointers to localization methods rather than as finished
// strings. Each use looks them up in the current AppLocalizations, so the message follows the
// language in force at the time of the click.
ProfileToolCard *comingSoonCard(const QString &icon, const QString &name, AppText label,
                                AppText comingSoon, QWidget *parent)
{
    auto *card = new ProfileToolCard(icon, parent);
    card->setObjectName(name);
    card->setTexts([card, label] {
        card->setText((AppLocalizations::of(card).*label)());
        card->setAccessibleName(card->text());
    });
    QObject::connect(card, &QAbstractButton::clicked, card, [card, comingSoon] {
        showToolComingSoon(card, (AppLocalizations::of(card).*comingSoon)());
    });
    return card;
}

} // namespace

// The spinner is a child widget placed above the painted tile. It stays hidden until
// setBusy(true).
ProfileToolCard::ProfileToolCard(QString icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_spinner(new AppLoadingIndicator(24, std::nullopt, 2.5, this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spinner->setObjectName(u"toolCardSpinner"_s);
    m_spinner->hide();
    m_binding = bindView(this, [this] { updateGeometry(), update(); });
}

ProfileToolCard::~ProfileToolCard() = default;

void ProfileToolCard::setConnected(bool connected)
{
    m_connected = connected;
    update();
}

// Busy changes only the look: the spinner appears and the logo fades. Blocking clicks is a
// separate step through setTappable(), and render() of the calendar card sets both.
void ProfileToolCard::setBusy(bool busy)
{
    m_busy = busy;
    m_spinner->setVisible(busy);
    update();
}

void ProfileToolCard::setTappable(bool tappable)
{
    setEnabled(tappable);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Room for two label lines is reserved whatever the text, so cards side by side get the same
// height. With a font height of 14 this gives 90 + 6 + 28 = 124.
QSize ProfileToolCard::sizeHint() const
{
    const AppTheme &t = theme();
    const QFontMetrics metrics(t.font(t.text.labelSmall.withSize(11)));
    return {90, kToolCardTileHeight + kToolCardLabelGap + 2 * metrics.height()};
}

void ProfileToolCard::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // Centres the spinner in the tile and not in the whole card, which also includes the label. In
    // a card 120 wide, a 24 by 24 spinner lands at 48, 33.
    m_spinner->move((width() - m_spinner->width()) / 2,
                    (kToolCardTileHeight - m_spinner->height()) / 2);
}

void ProfileToolCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel border on whole pixels and keeps it inside the
    // widget; without it the outline would be blurred and partly cut off at the edges.
    const QRectF tile = QRectF(0, 0, width(), kToolCardTileHeight).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(tile, 10, 10);
    painter.fillPath(shape, t.colors.accentSurface);
    // The card paints itself completely, so keyboard focus has to be made visible here, by the
    // accent colour of the border.
    painter.setPen(QPen(hasFocus() ? t.brandAccent() : t.colors.cardBorder, 1));
    painter.drawPath(shape);

    const QRectF logo(tile.center().x() - kToolCardLogoSize / 2.0,
                      tile.center().y() - kToolCardLogoSize / 2.0, kToolCardLogoSize,
                      kToolCardLogoSize);
    painter.save();
    // Busy takes precedence over connected, so the logo fades to 0.2 behind the spinner even on a
    // linked card. The save and restore around it keep this opacity from reaching the badge and
    // label.
    painter.setOpacity(m_busy ? 0.2 : (m_connected ? 1.0 : 0.45));
    CommonSvg::paint(painter, logo, m_icon, std::nullopt);
    painter.restore();

    // The link badge: a link when linked, a struck-through link in red otherwise.
    const QRectF badge(tile.right() - kToolCardBadgeSize - 6, tile.top() + 6, kToolCardBadgeSize,
                       kToolCardBadgeSize);
    painter.setPen(QPen(t.colors.cardBorder, 1));
    painter.setBrush(t.scheme.surface);
    painter.drawEllipse(badge);
    CommonSvg::paint(painter, badge.adjusted(4, 4, -4, -4),
                     m_connected ? u"assets/svgs/link_icon.svg"_s
                                 : u"assets/svgs/link_strike_icon.svg"_s,
                     m_connected ? t.brandAccent() : AppColors::dangerRed());

    painter.setFont(t.font(t.text.labelSmall.withSize(11)));
    painter.setPen(t.colors.primaryText);
    const QRect label(2, kToolCardTileHeight + kToolCardLabelGap, width() - 4,
                      height() - kToolCardTileHeight - kToolCardLabelGap);
    // At most two lines; the second ends in an ellipsis when the label is longer.
    const QFontMetrics metrics = painter.fontMetrics();
    QString first = text();
    QString second;
    // Words are added to the first line while they fit, and the rest goes to the second. If
    // "Connect with" fits but "Connect with Google" does not, the loop stops at index 2 and the
    // second line starts with "Google".
    if (metrics.horizontalAdvance(first) > label.width()) {
        const QStringList words = text().split(u' ');
        first.clear();
        qsizetype i = 0;
        for (; i < words.size(); ++i) {
            const QString next = first.isEmpty() ? words[i] : first + u' ' + words[i];
            // The first word is taken even if it is too wide alone, so the first line is not left
            // blank. It is shortened with an ellipsis below, and a label of one long word leaves
            // the second line empty.
            if (!first.isEmpty() && metrics.horizontalAdvance(next) > label.width())
                break;
            first = next;
        }
        second = metrics.elidedText(words.mid(i).join(u' '), Qt::ElideRight, label.width());
        first = metrics.elidedText(first, Qt::ElideRight, label.width());
    }
    painter.drawText(QRect(label.left(), label.top(), label.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, first);
    if (!second.isEmpty())
        painter.drawText(
            QRect(label.left(), label.top() + metrics.height(), label.width(), metrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, second);
}

// Two subscriptions to the same provider have separate jobs: the binding redraws the card, while
// the listener below handles failures. Because the listener fires at once, a failure already in
// the state when the card is created is shown too.
GoogleCalendarToolCard::GoogleCalendarToolCard(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_card(new ProfileToolCard(u"assets/svgs/third_party_integrations/google.svg"_s, this))
{
    setObjectName(u"googleCalendarToolCard"_s);
    m_card->setObjectName(u"googleCalendarCard"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_card, &QAbstractButton::clicked, this, &GoogleCalendarToolCard::handleTap);
    m_binding = bindView(
        this, m_container, [this] { render(); }, googleCalendarProvider);
    // Each failure shows once as it arrives, whatever the renders.
    m_state = m_container.listen(
        googleCalendarProvider, [this](const GoogleCalendarState &state) { onState(state); },
        FireImmediately::Yes);
    // Back from the browser: the status is read again, only while a sign-in runs.
    m_resumed = m_container.listen(appResumedProvider, [this](bool resumed) {
        if (!resumed)
            return;
        // This listener belongs to the card, so a return to the application triggers the refresh
        // only while a card exists.
        auto refreshing = m_container.read(googleCalendarProvider.notifier()).refreshAfterReturn();
        startDetached(std::move(refreshing), this, [] {});
    });
}

GoogleCalendarToolCard::~GoogleCalendarToolCard() = default;

void GoogleCalendarToolCard::render()
{
    const GoogleCalendarState &state = m_container.read(googleCalendarProvider);
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Remembers which label the user is looking at. handleTap() decides by this value, so a tap
    // does what the drawn card offered even if the state has changed since.
    m_connectedWhenDrawn = state.connected();
    m_card->setConnected(state.connected());
    m_card->setBusy(state.busy());
    m_card->setTappable(!state.busy());
    m_card->setText(state.connected() ? texts.profileConnectedWithGoogleCalendar()
                                      : texts.profileConnectWithGoogleCalendar());
    m_card->setAccessibleName(m_card->text());
}

void GoogleCalendarToolCard::onState(const GoogleCalendarState &state)
{
    // State changes that carry the same error are skipped. With error A, the first change shows a
    // toast and a later busy change does not. Clearing the error stores the empty value without a
    // toast, and after that a new A differs again and is shown.
    if (state.error != m_shownError) {
        m_shownError = state.error;
        if (state.error) {
            // connectGoogle() compares this count before and after its wait to find out whether a
            // toast has already appeared.
            ++m_errorsShown;
            showErrorToast(this, *state.error);
            // Cleared after this change has reached every listener, so that the
            // same failure arriving later shows again.
            QTimer::singleShot(0, this, [this] {
                m_container.read(googleCalendarProvider.notifier()).clearError();
            });
        }
    }
}

// An unlinked card starts the sign-in, a linked one asks before disconnecting. The busy check
// stands beside the disabled state set in render() and makes a repeated tap harmless.
void GoogleCalendarToolCard::handleTap()
{
    if (m_card->isBusy())
        return;
    if (!m_connectedWhenDrawn) {
        startDetached(connectGoogle(), this, [] {});
        return;
    }
    // The sheet is attached to the window and not to the card, because the card may be gone once
    // its own sheet closes.
    QWidget *anchor = window();
    if (QWidget *sheet = parentWidget(); sheet && sheet->window())
        anchor = sheet->window();
    // Taken as a local reference before the route is closed: closing may destroy the card, and
    // m_container must not be read through it afterwards.
    ProviderContainer &container = m_container;
    if (ScreenSizeUtil::isDesktopSize(anchor->size()))
        closeRouteOf(this);
    startDetached(showGoogleCalendarDisconnectSheet(container, anchor), anchor, [] {});
}

// Adds a general message for the case where the sign-in page did not open and no other failure was
// reported. It stays silent when the page opened or the card was destroyed during the wait.
QCoro::Task<> GoogleCalendarToolCard::connectGoogle()
{
    const QPointer<GoogleCalendarToolCard> cardAlive(this);
    const int errorsBefore = m_errorsShown;
    auto connecting = m_container.read(googleCalendarProvider.notifier()).connect();
    const bool opened = co_await std::move(connecting);
    if (!cardAlive || opened)
        co_return;
    // A failure the state reported has been shown already.
    if (m_errorsShown != errorsBefore || m_container.read(googleCalendarProvider).error)
        co_return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    AppToast::show(texts.profileCouldOpenGoogleSignIn(), errorToast());
}

// The section and its cards are owned through the parent chain, so the caller only has to place
// the returned widget. Each card has a stretch of 1, which shares the row's width evenly among the
// three.
QWidget *buildLinkToolsSection(ProviderContainer &container, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(u"linkToolsSection"_s);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(theme().spacing.sm);
    column->addWidget(new LinkToolsTitle(section));
    auto *row = new QHBoxLayout;
    row->setSpacing(theme().spacing.md);
    row->addWidget(new GoogleCalendarToolCard(container, section), 1);
    row->addWidget(comingSoonCard(u"assets/svgs/third_party_integrations/zoom.svg"_s,
                                  u"zoomToolCard"_s, &AppLocalizationsTexts::profileConnectWithZoom,
                                  &AppLocalizationsTexts::profileZoomComingSoon, section),
                   1);
    row->addWidget(comingSoonCard(u"assets/svgs/third_party_integrations/microsoft_team.svg"_s,
                                  u"microsoftTeamToolCard"_s,
                                  &AppLocalizationsTexts::profileConnectWithMicrosoftTeam,
                                  &AppLocalizationsTexts::profileMicrosoftTeamComingSoon, section),
                   1);
    column->addLayout(row);
    return section;
}

} // namespace tavrin

#include "moc_profile_tool_cards.cpp"
