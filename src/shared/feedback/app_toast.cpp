/*
 * Shows short messages as cards in the root window's overlay, with one live card at a time. A
 * request passes the filters in show, waits if no root navigator exists, then passes the duplicate
 * checks before a card is added. The live slot (id, card, text, timer) sits in one shared state
 * object, and the id tells delayed callbacks whether their toast is still the live one. Removing
 * the old card and starting the new timer are put off to the next event-loop turn. Expiry, a press
 * and withdrawal all end by freeing the slot.
 */
#include "shared/feedback/app_toast.h"

#include "core/time/clock.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/overlay/overlay_host.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

// Serves both as the text shown when no localisation is found and as the English form that isOneOf
// compares with.
const QString AppToast::kSessionExpiredText = u"Session expired. Please login again."_s;
const QString AppToast::kNoConnectionText = u"Please check your internet connection."_s;

namespace {

// Microseconds, so 2 s.
constexpr std::chrono::microseconds kToastDedupWindow{2'000'000};
constexpr int kToastMaxWidth = 360;
// Inside a toast: a little less before the icon than after the text.
constexpr QMargins kToastPadding{14, 12, 16, 12};

struct ToastLook {
    QColor accent;
    QColor title;
    QColor subtitle;
    QColor background;
    QString defaultIcon;
};

// A toast card: surface background, radius 5, accent border, icon and texts.
// A press closes it.
class ToastCard final : public QWidget {
public:
    // The message is also kept as the accessible name, which message() reads back, so changing one
    // changes the other. The subtitle label is created only for non-empty text; without it the
    // title stands alone in the column.
    ToastCard(const QString &message, const QString &subtitle, const QString &icon,
              const ToastLook &look, std::function<void()> onClosed)
        : m_look(look)
        , m_onClosed(std::move(onClosed))
    {
        setObjectName(u"toastCard"_s);
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(Qt::PointingHandCursor);
        const AppTheme &t = theme();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(kToastPadding);
        row->setSpacing(theme().spacing.md);
        auto *iconView =
            new CommonSvg(icon, QSize(t.iconSize.lg, t.iconSize.lg), look.accent, this);
        row->addWidget(iconView, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(theme().spacing.xxs);
        auto *title = new QLabel(message, this);
        title->setObjectName(u"toastTitle"_s);
        title->setWordWrap(true);
        title->setFont(t.font(t.text.labelLarge.withWeight(QFont::DemiBold)));
        QPalette pal = title->palette();
        pal.setColor(QPalette::WindowText, look.title);
        title->setPalette(pal);
        texts->addWidget(title);
        if (!subtitle.isEmpty()) {
            auto *sub = new QLabel(subtitle, this);
            sub->setObjectName(u"toastSubtitle"_s);
            sub->setWordWrap(true);
            sub->setFont(t.font(t.text.caption));
            // The title already has its own copy of the palette, so the same object can be
            // recoloured for the subtitle.
            pal.setColor(QPalette::WindowText, look.subtitle);
            sub->setPalette(pal);
            texts->addWidget(sub);
        }
        row->addLayout(texts, 1);
        setAccessibleName(message);
    }

    [[nodiscard]] QString message() const { return accessibleName(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_look.accent, 1));
        p.setBrush(m_look.background);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        // Copied to a local first: removing the card from the overlay may destroy it and its
        // members, and the callback still has to run afterwards.
        const auto onClosed = m_onClosed;
        if (OverlayHost *host = OverlayHost::of(this))
            host->remove(this);
        onClosed();
    }

private:
    ToastLook m_look;
    std::function<void()> m_onClosed;
};

// A request held back until a root navigator exists, with all that showToast needs to replay it.
struct PendingToast {
    QString message;
    AppToast::Options options;
};

struct ToastState {
    // Shown before any window existed: held (the last one only, as a new
    // toast replaces the live one) and neither live nor counted as shown yet.
    std::optional<PendingToast> pending;
    // True from the registration of a root callback until it runs, so that several early toasts
    // share one callback.
    bool waitingForRoot = false;
    // Ids start at 1 because a liveId of 0 means that no toast is live.
    quint64 nextId = 1;
    quint64 liveId = 0;
    // A guarded pointer, since the overlay can destroy the card without passing through this code;
    // it then reads as null.
    QPointer<QWidget> liveCard;
    std::optional<QString> liveMessage;
    TimerHandle liveTimer;
    // When each text was last accepted. It outlives the card, so closing a toast early doesn't let
    // the same text return at once.
    QHash<QString, Instant> lastShownAt;
    // In order of claiming; the last entry decides the corner.
    QList<std::pair<const QObject *, AppToast::Corner>> claims;
    std::function<std::optional<bool>()> connectivity;
};

ToastState &toastState()
{
    // Built on first use, so it needs no set-up before the first toast.
    static ToastState state;
    return state;
}

bool isOneOf(const QString &message, const QString &english,
             QString (AppLocalizationsTexts::*text)() const)
{
    // An exact match against the English text or the one for language code "my", whichever
    // language is active now. A text with extra words or other punctuation doesn't match and is
    // shown like any other.
    return message == english || message == (AppLocalizations::forLanguageCode(u"my").*text)();
}

bool isOfflineBannerVisible()
{
    const auto &source = toastState().connectivity;
    if (!source)
        return false;
    // An unknown state counts as not offline: only a definite false hides the no-connection text.
    const std::optional<bool> online = source();
    return online.has_value() && !*online;
}

ToastLook lookFor(AppToast::Kind kind)
{
    const AppTheme &t = theme();
    const bool dark = t.isDark();
    ToastLook look;
    switch (kind) {
    case AppToast::Kind::Error:
        look.accent = AppColors::dangerRed();
        look.defaultIcon = u"assets/svgs/toast_error.svg"_s;
        break;
    case AppToast::Kind::Success:
        look.accent = t.colors.success;
        look.defaultIcon = u"assets/svgs/toast_success.svg"_s;
        break;
    case AppToast::Kind::Info:
        look.accent = t.colors.brand;
        look.defaultIcon = u"assets/svgs/toast_info.svg"_s;
        break;
    }
    // Error and success titles take the accent colour; info titles are white on the dark theme and
    // the brand blue otherwise.
    look.title = kind == AppToast::Kind::Info
                     ? (dark ? AppColors::white() : AppColors::brandLight())
                     : look.accent;
    if (dark)
        look.subtitle =
            t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
    else
        look.subtitle = AppColors::coolGreyText();
    look.background = t.scheme.surface;
    return look;
}

// Empties the live slot but leaves the card on screen; removing it is the caller's part.
// Cancelling the timer matters, as it would otherwise fire later and clear whichever toast is live
// by then.
void freeSlot()
{
    ToastState &s = toastState();
    s.liveTimer.cancel();
    s.liveId = 0;
    s.liveCard = nullptr;
    s.liveMessage.reset();
}

// Accepts null, which is what a guarded pointer gives once its card is gone. A card without an
// overlay host is deleted directly, on the next event-loop turn.
void dismissCard(QWidget *card)
{
    if (!card)
        return;
    if (OverlayHost *host = OverlayHost::of(card))
        host->remove(card);
    else
        card->deleteLater();
}

void clearLive()
{
    // Copied before freeSlot sets the stored pointer to null. The slot is already free when the
    // card goes, so anything reacting to the removal sees no live toast.
    QPointer<QWidget> card = toastState().liveCard;
    freeSlot();
    dismissCard(card);
}

void releaseIfClosed(quint64 id)
{
    // Waits a turn so that the overlay has finished removing the card. By then a newer toast may
    // be live; the id test keeps a late call for an old card from freeing that toast's slot.
    QTimer::singleShot(0, QCoreApplication::instance(), [id] {
        ToastState &s = toastState();
        if (s.liveId != id)
            return;
        // The slot is freed if the card is destroyed, has no host or is no longer listed by it; a
        // card still in the overlay keeps its slot.
        OverlayHost *host = s.liveCard ? OverlayHost::of(s.liveCard) : nullptr;
        if (!host || !host->contains(s.liveCard))
            freeSlot();
    });
}

void claimSlot(quint64 id, QPointer<QWidget> previous, std::chrono::milliseconds life)
{
    // The previous card goes even when this toast has itself been replaced meanwhile. Only the
    // toast that is still live gets a timer, so its time on screen counts from this turn and not
    // from the call to show.
    dismissCard(previous);
    ToastState &s = toastState();
    if (s.liveId == id)
        s.liveTimer = kitClock().startTimer(life, [] { clearLive(); });
}

QRect placeToast(QWidget *card, QSize host)
{
    // At most 360 px, less on a narrow host, and not below 0. With a margin of 16, for example, a
    // 320 px host gives a 288 px card. The height then follows from that width, since the labels
    // wrap.
    const int w = qMin(kToastMaxWidth, qMax(0, host.width() - 2 * theme().spacing.lg));
    const int h = card->hasHeightForWidth() ? card->heightForWidth(w) : card->sizeHint().height();
    const int x = AppToast::alignment() == AppToast::Corner::TopRight
                      ? host.width() - w - theme().spacing.lg
                      : theme().spacing.lg;
    return {x, theme().spacing.lg, w, h};
}

void showToast(const QString &message, const AppToast::Options &options);

void queueUntilRoot(const QString &message, const AppToast::Options &options)
{
    ToastState &s = toastState();
    // Overwrites an earlier request, so of several toasts asked for before the window exists only
    // the last is shown.
    s.pending = PendingToast{message, options};
    if (std::exchange(s.waitingForRoot, true))
        return;
    Navigator::whenRootExists([] {
        ToastState &state = toastState();
        // Cleared before showToast runs, so a toast that has to wait again can register a new
        // callback. The held request is likewise taken out first, so it can't be replayed twice.
        state.waitingForRoot = false;
        if (std::optional<PendingToast> held = std::exchange(state.pending, std::nullopt))
            showToast(held->message, held->options);
    });
}

// Shows a toast without the filters of AppToast::show; the session-expired call and the replay of
// a held toast come in here directly. A text equal to the live one is dropped before the duplicate
// window is consulted, so a card still standing after 2 s isn't replaced by its twin.
void showToast(const QString &message, const AppToast::Options &options)
{
    Navigator *nav = Navigator::root();
    if (!nav) {
        queueUntilRoot(message, options);
        return;
    }
    ToastState &s = toastState();
    if (s.liveMessage == message)
        return;
    // Has a side effect: success records the text as shown now, so this must remain the last check
    // before the card is made.
    if (!AppToast::reserveDedupSlot(message, kitClock().now()))
        return;
    const QString subtitle = options.subtitle.value_or(QString());
    const AppToast::Kind kind = AppToast::kindOf(options);
    const ToastLook look = lookFor(kind);
    // Example: A (id 1) and B (id 2) are shown in one turn. B replaces A in the slot and remembers
    // A's card as previous. A's delayed step finds liveId 2, starts no timer and dismisses its own
    // card; B's step then starts the timer for B.
    const quint64 id = s.nextId++;
    auto *c = new ToastCard(message, subtitle, options.leadingIconSvg.value_or(look.defaultIcon),
                            look, [id] { releaseIfClosed(id); });
    QPointer<QWidget> card = c;
    nav->overlay().addFloating(c, OverlayLayer::Toast,
                               [c](QSize host) { return placeToast(c, host); });
    // The old timer clears whatever is live when it fires, so it has to stop before the new card
    // takes the slot.
    s.liveTimer.cancel();
    QPointer<QWidget> previous = s.liveCard;
    s.liveId = id;
    s.liveCard = card;
    s.liveMessage = message;
    const auto life = AppToast::lifeOf(kind);
    // After the frame, so that several shows in one frame leave only the last
    // card standing.
    QTimer::singleShot(0, QCoreApplication::instance(), [id, previous, card, life] {
        claimSlot(id, previous, life);
        if (toastState().liveId != id)
            dismissCard(card);
    });
}

} // namespace

void AppToast::show(const QString &message, Options options)
{
    if (isOneOf(message, kNoConnectionText, &AppLocalizationsTexts::toastNoConnection) &&
        isOfflineBannerVisible())
        return;
    // Dropped here in either language, so that ordinary error paths passing this text on don't
    // show it; showSessionExpired bypasses this filter.
    if (isOneOf(message, kSessionExpiredText, &AppLocalizationsTexts::toastSessionExpired))
        return;
    showToast(message, options);
}

void AppToast::withdrawNoConnection()
{
    // Acts only on the live toast; another message on screen stays.
    const std::optional<QString> &live = toastState().liveMessage;
    if (live && isOneOf(*live, kNoConnectionText, &AppLocalizationsTexts::toastNoConnection))
        clearLive();
}

void AppToast::show(const QString &message)
{
    show(message, Options{});
}

void AppToast::showSessionExpired()
{
    // Without a root navigator or its localisation the English constant is used; the toast itself
    // is then held by showToast until a root exists.
    const AppLocalizations *l10n =
        Navigator::root() ? AppLocalizations::find(Navigator::root()) : nullptr;
    const QString text = l10n ? l10n->toastSessionExpired() : kSessionExpiredText;
    Options o;
    o.isError = true;
    showToast(text, o);
}

void AppToast::claimAlignment(const QObject *owner)
{
    // Dropping the owner's earlier claim first keeps one entry per owner and makes a repeated
    // claim the newest. Owners are only compared by address.
    releaseAlignment(owner);
    toastState().claims.append({owner, Corner::TopLeft});
}

void AppToast::releaseAlignment(const QObject *owner)
{
    toastState().claims.removeIf([owner](const auto &claim) { return claim.first == owner; });
}

bool AppToast::reserveDedupSlot(const QString &message, Instant time)
{
    auto &shown = toastState().lastShownAt;
    // Clears out expired entries on every call, which keeps the table small. A negative age means
    // that the clock was set back; such an entry goes too, or it could block its text for a long
    // time.
    for (auto it = shown.begin(); it != shown.end();) {
        const auto age = time - it.value();
        if (age >= kToastDedupWindow || age < std::chrono::microseconds::zero())
            it = shown.erase(it);
        else
            ++it;
    }
    // A refused text keeps its first time. Shown at 0 s, it is refused at 1.9 s and accepted again
    // at 2.0 s, as that refusal didn't extend the window.
    if (shown.contains(message))
        return false;
    shown.insert(message, time);
    return true;
}

void AppToast::setConnectivitySource(std::function<std::optional<bool>()> source)
{
    toastState().connectivity = std::move(source);
}

AppToast::Corner AppToast::alignment()
{
    const auto &claims = toastState().claims;
    return claims.isEmpty() ? Corner::TopRight : claims.last().second;
}

std::optional<QString> AppToast::liveMessage()
{
    return toastState().liveMessage;
}

QWidget *AppToast::liveCard()
{
    return toastState().liveCard;
}

int AppToast::visibleCardCount()
{
    Navigator *nav = Navigator::root();
    // Can be above 1 for a moment, as a replaced card stays in the overlay until the next
    // event-loop turn.
    return nav ? int(nav->overlay().items(OverlayLayer::Toast).size()) : 0;
}

AppToast::Kind AppToast::kindOf(const Options &options)
{
    // An error wins if both flags are set; with neither, the toast is informational.
    if (options.isError)
        return Kind::Error;
    return options.isSuccess ? Kind::Success : Kind::Info;
}

std::chrono::milliseconds AppToast::lifeOf(Kind kind)
{
    switch (kind) {
    case Kind::Error: return std::chrono::milliseconds(2000);
    case Kind::Success:
    case Kind::Info: return std::chrono::milliseconds(1500);
    }
    return std::chrono::milliseconds(1500);
}

void AppToast::reset()
{
    // waitingForRoot is deliberately not part of the reset: a registered callback remains due, and
    // it finds nothing pending or a toast queued since.
    clearLive();
    ToastState &s = toastState();
    s.pending.reset();
    s.lastShownAt.clear();
    s.claims.clear();
    s.connectivity = nullptr;
}

} // namespace tavrin
