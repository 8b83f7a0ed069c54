/*
 * Lets the user choose who is buzzed about one message and sends the buzz, either in a card
 * floating by an anchor or in a sheet. The candidates reach the picker through a provider
 * listener, the picker writes the chosen ids to a selection provider, and a change there or in
 * buzzProvider renders the button again. Pressing it runs send(), which awaits the notifier and
 * hands the outcome to onSent. showBuzzRecipientPicker() chooses the surface and turns a finished
 * send or a dismissal into a single onClosed call.
 */
#include "features/chat/presentation/composer/buzz_recipient_panel.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/buzz_notifier.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/composer/emoji_sticker_popup.h"
#include "shared/controls/common_button.h"
#include "shared/member_picker/company_member_type_ahead.h"
#include "shared/member_picker/member_picker_menu.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/overlay_host.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Serves both as the margin to the area's edges and as the gap between anchor and panel.
constexpr int kBuzzPanelEdge = 8;

CompanyMemberTypeAhead::Roster buzzPanelRoster(const AsyncValue<QList<MentionableUser>> &value)
{
    if (const Failure *failure = value.failure())
        return CompanyMemberTypeAhead::Roster::failed(*failure);
    const QList<MentionableUser> *users = value.value();
    // A reload that still carries the earlier users also counts as loading, so the picker does not
    // offer a list about to be replaced.
    if (!users || value.isLoading())
        return CompanyMemberTypeAhead::Roster::loading();
    QList<CompanyMember> members;
    for (const MentionableUser &user : *users) {
        CompanyMember member;
        member.id = user.id;
        member.name = user.name;
        member.email = user.email;
        member.profile = user.profile;
        member.active = true;
        members.append(std::move(member));
    }
    return CompanyMemberTypeAhead::Roster::data(std::move(members));
}

} // namespace

QRect buzzPanelPlacement(QSize area, QPoint anchor, QSize panel)
{
    // In an area of 400 by 300, a 208 by 150 panel anchored at (20, 100) keeps its size. Its left
    // edge would be 20 - 104 = -84 and becomes 8; its top would be 100 - 8 - 150 = -58, so it goes
    // below the anchor, at 108.
    const int w = std::min(panel.width(), area.width() - 2 * kBuzzPanelEdge);
    const int h = std::min(panel.height(), area.height() - 2 * kBuzzPanelEdge);
    // std::clamp needs an upper bound no lower than its lower one, hence the floor of 8 here and
    // for maxTop.
    const int maxLeft = std::max(kBuzzPanelEdge, area.width() - w - kBuzzPanelEdge);
    const int left = std::clamp(anchor.x() - w / 2, kBuzzPanelEdge, maxLeft);
    int top = anchor.y() - kBuzzPanelEdge - h;
    if (top < kBuzzPanelEdge)
        top = anchor.y() + kBuzzPanelEdge;
    const int maxTop = std::max(kBuzzPanelEdge, area.height() - h - kBuzzPanelEdge);
    // A panel put below a low anchor could run past the bottom; this pulls it back up, even if it
    // then comes closer to the anchor than the gap.
    top = std::clamp(top, kBuzzPanelEdge, maxTop);
    return {left, top, w, h};
}

BuzzRecipientPanel::BuzzRecipientPanel(ProviderContainer &container, QString slug,
                                       QString messageId, std::optional<int> width,
                                       std::function<void(bool)> onSent, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_slug(std::move(slug))
    , m_messageId(std::move(messageId))
    , m_onSent(std::move(onSent))
{
    setObjectName(u"buzzRecipientPanel"_s);
    if (width)
        setFixedWidth(*width);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::all(theme().spacing.md));
    column->setSpacing(chatMetrics(theme()).sheetGap);
    auto *title = new QLabel(u"Buzz to"_s, this);
    title->setObjectName(u"buzzRecipientTitle"_s);
    column->addWidget(title);

    // Every opening starts with nobody chosen.
    m_container.read(buzzRecipientSelectionProvider(m_messageId).notifier())
        .setState(QSet<QString>());
    CompanyMemberTypeAhead::Options options;
    options.hint = u"Select Members"_s;
    // The anchored panel's 208 leaves 184 for the picker; in the sheet, where no width is given,
    // the option keeps its default.
    if (width)
        options.width = *width - 24;
    options.roster = CompanyMemberTypeAhead::Roster::loading();
    // The picker hands over its whole list on each change, so the stored set is replaced rather
    // than merged and a removed member drops out.
    options.onChanged = [this](const QList<CompanyMember> &members) {
        QSet<QString> ids;
        for (const CompanyMember &member : members)
            ids.insert(member.id);
        m_container.read(buzzRecipientSelectionProvider(m_messageId).notifier())
            .setState(std::move(ids));
    };
    // Nothing is passed to the picker here: the renewed candidates come back through the
    // m_candidates listener below.
    options.onRetry = [this] { m_container.invalidate(buzzCandidatesProvider(m_slug)); };
    m_picker = new CompanyMemberTypeAhead(m_container, std::move(options), this);
    m_picker->setObjectName(u"buzzRecipientPicker"_s);
    column->addWidget(m_picker);

    CommonButton::Options button;
    button.label = u"Buzz"_s;
    button.iconPath = u"assets/svgs/buzz_icon.svg"_s;
    button.height = 32;
    m_button = new CommonButton(std::move(button), {}, this);
    m_button->setObjectName(u"buzzRecipientSend"_s);
    column->addWidget(m_button);

    // The first listener fires at once and uses m_picker, and render() uses m_title and m_button,
    // so all three are set before anything is subscribed.
    m_title = title;
    // The roster goes to the picker as it arrives; the panel renders once per turn.
    m_candidates = m_container.listen(
        buzzCandidatesProvider(m_slug),
        [this](const AsyncValue<QList<MentionableUser>> &value) {
            m_picker->setRoster(buzzPanelRoster(value));
        },
        FireImmediately::Yes);
    // Two things change the button: the selection enables or disables it, and buzzProvider
    // switches its loading look when a send starts or ends.
    m_binding = bindView(
        this, m_container, [this] { render(); }, buzzRecipientSelectionProvider(m_messageId),
        buzzProvider);
}

// The subscriptions are members, so they end before QWidget's destructor deletes the child widgets
// their callbacks use.
BuzzRecipientPanel::~BuzzRecipientPanel() = default;

void BuzzRecipientPanel::render()
{
    const AppTheme &t = theme();
    m_title->setFont(t.font(t.text.labelMedium));
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, t.scheme.onSurface);
    m_title->setPalette(palette);
    renderButton();
    update();
}

bool BuzzRecipientPanel::isSending() const
{
    // The answer comes from the provider and is kept per message, so a buzz of another message
    // does not hold this panel open.
    return m_container.read(buzzProvider).sendingMessageIds.contains(m_messageId);
}

void BuzzRecipientPanel::renderButton()
{
    const QSet<QString> chosen = m_container.read(buzzRecipientSelectionProvider(m_messageId));
    // Set ahead of the early return, so the loading look is right even when nobody is chosen.
    m_button->setLoading(isSending());
    if (chosen.isEmpty()) {
        // No action: the kit's button is disabled.
        m_button->setAction({});
        return;
    }
    // The action holds a guarded pointer instead of `this`, since the button may start it while
    // the panel is on its way out.
    QPointer<BuzzRecipientPanel> self(this);
    m_button->setAction([self]() -> QCoro::Task<> { return send(self); });
}

void BuzzRecipientPanel::paintEvent(QPaintEvent *)
{
    paintComposerPanelCard(this);
}

QCoro::Task<> BuzzRecipientPanel::send(QPointer<BuzzRecipientPanel> panel)
{
    // Static with a guarded pointer, because the panel can be deleted during the await below; each
    // use after a suspension needs a new check.
    if (!panel)
        co_return;
    const QSet<QString> chosen =
        panel->m_container.read(buzzRecipientSelectionProvider(panel->m_messageId));
    // A QSet has no fixed order; sorting makes the same choice always send the same list.
    QStringList ids(chosen.begin(), chosen.end());
    ids.sort();
    auto sending = panel->m_container.read(buzzProvider.notifier()).send(panel->m_messageId, ids);
    const bool sent = co_await std::move(sending);
    if (!panel)
        co_return;
    if (panel->m_onSent)
        panel->m_onSent(sent);
}

void showBuzzRecipientPicker(ProviderContainer &container, std::optional<QPoint> anchor,
                             QWidget *context, QString slug, QString messageId,
                             std::function<void(std::optional<bool>)> onClosed)
{
    // The lambdas below are copied into several owners. Sharing one callback lets the first report
    // empty it for all of them.
    auto report = std::make_shared<std::function<void(std::optional<bool>)>>(std::move(onClosed));
    // Reported once, whichever way the panel goes.
    auto finish = [report](std::optional<bool> outcome) {
        if (!*report)
            return;
        // Emptied before it is called, so a callback that leads back here finds nothing left to
        // report.
        const auto callback = std::move(*report);
        *report = nullptr;
        callback(outcome);
    };
    // An anchor alone is not enough: without an overlay host around the context the sheet is used
    // as well.
    OverlayHost *host = anchor ? OverlayHost::of(context) : nullptr;
    if (!host) {
        auto *holder = new QWidget;
        auto *padding = new QVBoxLayout(holder);
        padding->setContentsMargins(SpacingTokens::all(theme().spacing.md));
        QPointer<QWidget> sheet(holder);
        auto *panel = new BuzzRecipientPanel(
            container, std::move(slug), std::move(messageId), std::nullopt,
            [sheet](bool sent) {
                // The route is the sheet's frame around the holder.
                if (sheet)
                    if (Navigator *navigator = Navigator::of(sheet))
                        navigator->popRoute(navigator->routeOf(sheet), QVariant(sent));
            },
            holder);
        padding->addWidget(panel);
        auto route =
            AppSideSheet::modal(holder, context, AppColors::transparent(), std::nullopt, true);
        // A route closed with a value came from onSent, true or false; one closed without a value
        // was dismissed and reports none.
        startDetached(std::move(route), context, [finish](const std::optional<QVariant> &value) {
            finish(value ? std::optional<bool>(value->toBool()) : std::nullopt);
        });
        return;
    }
    // A clear barrier over the whole window: a tap outside dismisses.
    class BuzzPanelBarrier final : public QWidget {
    public:
        using QWidget::QWidget;
        std::function<void()> onTap;

    protected:
        // The press is not forwarded to QWidget, so it stays accepted and does not travel on to
        // the widgets beneath.
        void mousePressEvent(QMouseEvent *) override
        {
            if (onTap)
                onTap();
        }
    };
    auto *barrier = new BuzzPanelBarrier;
    barrier->setObjectName(u"buzzRecipientBarrier"_s);
    QPointer<OverlayHost> overlay(host);
    QPointer<BuzzPanelBarrier> guard(barrier);
    // Either the host or the barrier may already be gone when a send ends, so both are checked;
    // the outcome is reported in any case.
    auto close = [overlay, guard, finish](std::optional<bool> outcome) {
        if (overlay && guard)
            overlay->remove(guard);
        finish(outcome);
    };
    auto *panel = new BuzzRecipientPanel(
        container, std::move(slug), std::move(messageId), BuzzRecipientPanel::kAnchoredWidth,
        [close](bool sent) { close(sent); }, barrier);
    QPointer<BuzzRecipientPanel> shown(panel);
    // While the buzz is out the panel stays.
    auto dismiss = [close, shown] {
        // Taps and the host's own dismissal both come through here and are ignored during a send.
        // The send itself calls close directly, on success and on failure.
        if (shown && shown->isSending())
            return;
        close(std::nullopt);
    };
    barrier->onTap = dismiss;
    host->addModal(barrier, dismiss);
    panel->adjustSize();
    // The anchor is in window coordinates; the host may sit lower in the window.
    QWidget *surface = host->hostWidget();
    // If the host starts 40 below the window's top, an anchor at y 100 becomes 60 in the host. A
    // host that is the window needs no mapping.
    const QPoint at = surface && surface != surface->window()
                          ? surface->mapFrom(surface->window(), *anchor)
                          : *anchor;
    panel->setGeometry(buzzPanelPlacement(host->size(), at, panel->sizeHint()));
    panel->show();
}

} // namespace tavrin

#include "moc_buzz_recipient_panel.cpp"
