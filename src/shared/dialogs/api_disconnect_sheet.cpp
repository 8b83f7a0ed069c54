/*
 * Builds a disconnect sheet whose Confirm button depends on two flags, the acknowledgement and the
 * busy state. A tap on the check box changes only the provider; the subscription then brings the
 * new value back into m_acknowledged and calls render(). setBusy() reaches render() in the same
 * way, so the check box and the button are brought in line with the flags in one place. The sheet
 * does not close itself on confirming, it just calls the handler it was given.
 */
#include "shared/dialogs/api_disconnect_sheet.h"

#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/decoration/dotted_border_painter.h"
#include "shared/dialogs/dialog_metrics.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/navigation/modal_route.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The title is the same in every language.
const QString kDisconnectWarningTitle = u"Third-Party AI API Decommissioning Warnings"_s;

// Pale red box with a dotted red border drawn over it.
class DisconnectWarningBanner final : public QWidget {
public:
    DisconnectWarningBanner()
    {
        setObjectName(u"disconnectWarning"_s);
        auto *row = new QHBoxLayout(this);
        const DialogMetrics m = dialogMetrics();
        row->setContentsMargins(m.warningPadding);
        row->setSpacing(m.rowGap);
        // This widget reserves the space and centres the icon; the circle behind it is painted by
        // the banner from its geometry.
        auto *disc = new QWidget(this);
        disc->setFixedSize(m.warningDisc);
        auto *discLayout = new QVBoxLayout(disc);
        discLayout->setContentsMargins(QMargins());
        discLayout->addWidget(
            new CommonSvg(u"assets/svgs/warning_icon.svg"_s, m.warningIcon, AppColors::dangerRed()),
            0, Qt::AlignCenter);
        m_disc = disc;
        row->addWidget(disc);
        row->addWidget(kitLabel(kDisconnectWarningTitle,
                                theme().text.titleMedium.withWeight(QFont::DemiBold),
                                AppColors::dangerRed(), this),
                       1);
    }

protected:
    // A parent paints before its children, so the background, circle and border end up beneath the
    // icon and title.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::disconnectBadge());
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        QColor disc = AppColors::dangerRed();
        // The circle is the same red as the icon at a quarter of its opacity, so the icon stands
        // out against it.
        disc.setAlphaF(0.25f);
        p.setBrush(disc);
        p.drawEllipse(QRectF(m_disc->geometry()));
        // The stroke is 1 wide and centred on the edge, so moving the box in by 0.5 keeps its
        // outer half from being cut off by the widget. The dashes are 4 long with gaps of 3, and
        // the radius of 4 matches the filled box.
        DottedBorderPainter{AppColors::dangerRed(), 1, 4, 3, 4}.paint(
            p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QWidget *m_disc = nullptr;
};

} // namespace

// The container is held by reference and read again on later taps, so it must outlive the sheet.
// The consequence widgets pass to the sheet, as the layout gives them a new parent.
ApiDisconnectSheet::ApiDisconnectSheet(ProviderContainer &container, QList<QWidget *> consequences,
                                       std::function<void()> onConfirm, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_onConfirm(std::move(onConfirm))
{
    setObjectName(u"apiDisconnectSheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(theme().spacing.xl, theme().spacing.lg, theme().spacing.xl,
                               theme().spacing.xl);
    column->setSpacing(theme().spacing.md);
    auto *close = new IconTapButton(u"assets/svgs/cross_icon.svg"_s, dialogMetrics().closeIcon,
                                    std::nullopt, this);
    close->setObjectName(u"closeButton"_s);
    connect(close, &QAbstractButton::clicked, this, [this] {
        // Looked up on each tap, since the sheet is not yet in a navigator while it is being
        // built. Outside any navigator the tap does nothing.
        if (Navigator *nav = Navigator::of(this))
            nav->popRoute(nav->routeOf(this));
    });
    column->addWidget(close, 0, Qt::AlignRight);
    column->addWidget(new DisconnectWarningBanner);
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(QMargins());
    for (QWidget *item : consequences)
        listLayout->addWidget(item, 0, Qt::AlignLeft);
    // Takes the spare height, so a short list stays at the top instead of spreading out.
    listLayout->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the list follow the width of the viewport rather than keep its own size hint.
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    // The scroll area is the part of the column that stretches, so a long list scrolls while the
    // banner, check box and button stay in view.
    column->addWidget(scroll, 1);
    auto *label = new QLabel;
    // The callback leaves the sheet's own flag alone; the new value arrives through the
    // subscription below.
    m_check = new CommonCheckBox(
        false, [this] { m_container.read(apiDisconnectAckProvider.notifier()).toggle(); }, label,
        this);
    m_check->setObjectName(u"acknowledgement"_s);
    column->addWidget(m_check);
    CommonButton::Options o;
    o.width = 163;
    o.height = 46;
    o.fontSize = 16;
    o.background = AppColors::dangerRed();
    // Created without an action; render() supplies one once the conditions are met.
    m_confirm = new CommonButton(o, {}, this);
    m_confirm->setObjectName(u"confirmButton"_s);
    column->addWidget(m_confirm, 0, Qt::AlignRight);
    bindKitTexts(this, [this, label](const AppLocalizations &l10n) {
        label->setText(l10n.uiKitIUnderstand());
        m_confirm->setLabel(l10n.uiKitConfirm());
    });
    // Must come after m_check and m_confirm are created, because the callback runs render(), which
    // uses both, and FireImmediately::Yes asks for a first call straight away. That first call
    // also gives the controls their starting state.
    m_subscription = container.listen(
        apiDisconnectAckProvider,
        [this](const bool &acknowledged) {
            m_acknowledged = acknowledged;
            render();
        },
        FireImmediately::Yes);
}

ApiDisconnectSheet::~ApiDisconnectSheet() = default;

void ApiDisconnectSheet::setBusy(bool busy)
{
    // The flag is stored and everything is rendered anew, so the order in which busy and
    // acknowledged change makes no difference.
    m_busy = busy;
    render();
}

void ApiDisconnectSheet::render()
{
    m_check->setChecked(m_acknowledged);
    m_confirm->setLoading(m_busy);
    // Both conditions must hold: ticked but busy leaves the button without an action, and so does
    // idle but unticked. When the work ends with the box still ticked, the action comes back.
    if (m_acknowledged && !m_busy)
        m_confirm->setAction(syncAction([this] {
            // An empty handler is allowed, and calling an empty std::function would throw.
            if (m_onConfirm)
                m_onConfirm();
        }));
    else
        m_confirm->setAction({});
}

} // namespace tavrin

#include "moc_api_disconnect_sheet.cpp"
