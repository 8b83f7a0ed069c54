/*
 * Builds the common frame of the sign-in screens: a painted ground, moving icons, calming veils, a
 * scrolling page with logo, title and card, and a footer. The layers share one cell of a grid, so
 * each can span the whole frame. Colours and texts are set again by render, while a resize goes
 * through applySizeClass, which rearranges the footer only when the size class changes. Pointer
 * moves are caught by a filter on the application and passed to the icons.
 */
#include "features/auth/presentation/auth_screen_frame.h"

#include "core/state/provider_container.h"
#include "features/auth/presentation/auth_card.h"
#include "features/auth/presentation/auth_metrics.h"
#include "features/auth/presentation/auth_providers.h"
#include "features/auth/presentation/auth_view_texts.h"
#include "l10n/app_localizations.h"
#include "shared/backgrounds/auth_bg_animated_icons.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/layout/screen_size_util.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {
constexpr int kAuthContentMaxWidth = 400;
// Room kept at the foot of the page outside the desktop size, where the stacked footer takes the
// bottom of the frame.
constexpr int kAuthNarrowBottomSpace = 80;
constexpr int kAuthLogoSize = 80;
constexpr qreal kAuthLogoRadius = 18;

/// Two white veils that keep the middle of the light screen calm.
class AuthVeils final : public QWidget {
public:
    explicit AuthVeils(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"authVeils"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        if (t.isDark())
            return;
        QPainter painter(this);
        const QRectF box = rect();
        const QColor white = t.scheme.surfaceContainerLowest;
        QColor clear = white;
        // The clear end is the same white with no opacity, so only the strength of the veil
        // changes along a gradient, not its hue.
        clear.setAlphaF(0);
        // Alignment (0, -0.2) and a radius of 0.35 of the shorter side.
        const QPointF centre(box.center().x(), box.center().y() - 0.2 * box.height() / 2);
        // In a box of 1000 by 800 the centre is at y = 400 - 0.2 * 800 / 2 = 320 and the radius is
        // 0.35 * 800 = 280. Past the radius the last colour, which is clear, goes on.
        QRadialGradient glow(centre, 0.35 * qMin(box.width(), box.height()));
        glow.setColorAt(0, white);
        glow.setColorAt(1, clear);
        // Over the whole box: Qt's radial gradient shades a pixel a step apart
        // when its span starts elsewhere.
        painter.fillRect(box, glow);
        // The fade is clear below its end: only the band it can tint is filled
        // (the same pixels), sparing most of the window on every frame of the
        // icons beneath.
        const qreal fadeEnd = box.top() + 0.35 * box.height();
        // At a height of 800 the fade runs from 0.9 opacity at the top to nothing at 280. The
        // filled band is rounded outwards to whole pixels and then cut to the widget.
        QLinearGradient fade(box.topLeft(), QPointF(box.left(), fadeEnd));
        QColor top = white;
        top.setAlphaF(0.9);
        fade.setColorAt(0, top);
        fade.setColorAt(1, clear);
        painter.fillRect(
            QRectF(box.topLeft(), QPointF(box.right(), fadeEnd)).toAlignedRect() & rect(), fade);
    }
};

/// The rounded tile with the product logo.
class AuthLogoTile final : public QWidget {
public:
    explicit AuthLogoTile(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kAuthLogoSize, kAuthLogoSize);
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), kAuthLogoRadius, kAuthLogoRadius);
        painter.fillPath(tile, theme().scheme.surface);
        // The clip must come before the image, or its square corners would cover the rounded ones.
        // The surface filled first shows through wherever the image is transparent.
        painter.setClipPath(tile);
        CommonSvg::paint(painter, QRectF(rect()),
                         theme().isDark() ? u"assets/images/tavrin_logo_v2_dark.png"_s
                                          : u"assets/images/tavrin_logo_v2.png"_s,
                         std::nullopt);
    }
};
} // namespace

AuthScreenFrame::AuthScreenFrame(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_layers(new QGridLayout(this))
    , m_title(new QLabel(this))
    , m_card(new AuthCard(this))
    , m_narrowSpace(new QWidget(this))
    , m_footer(new QWidget(this))
    , m_footerGrid(new QGridLayout(m_footer))
    , m_credit(new QWidget(m_footer))
    , m_createWith(new QLabel(m_credit))
    , m_heart(new CommonSvg(u":/assets/svgs/love_icon.svg"_s,
                            QSize(theme().iconSize.xs, theme().iconSize.xs), std::nullopt,
                            m_credit))
    , m_by(new QLabel(m_credit))
    , m_makerLogo(new CommonSvg(u":/assets/svgs/qx_logo_icon.svg"_s, authMetrics(theme()).makerLogo,
                                std::nullopt, m_credit))
{
    setObjectName(u"authScreenFrame"_s);
    m_title->setObjectName(u"authTitle"_s);
    m_footer->setObjectName(u"authFooter"_s);
    m_credit->setObjectName(u"authCredit"_s);
    m_title->setAlignment(Qt::AlignCenter);

    m_layers->setContentsMargins(QMargins());
    // Widgets in the same cell overlap, and among siblings the one created later lies on top:
    // first the icons, then the veils, then the scroll area created below. Creating them in
    // another order would change what covers what.
    m_layers->addWidget(new AuthBgAnimatedIcons(std::nullopt, this), 0, 0);
    m_layers->addWidget(new AuthVeils(this), 0, 0);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"authScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    // The page and its content start without a parent. The scroll area takes the page in
    // setWidget, and the layouts move the content, title, card and narrow space under it, so the
    // frame ends up owning them all.
    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->addStretch();
    auto *content = new QWidget;
    content->setMaximumWidth(kAuthContentMaxWidth);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(QMargins());
    contentColumn->setSpacing(theme().spacing.lg);
    contentColumn->addWidget(new AuthLogoTile(content), 0, Qt::AlignHCenter);
    contentColumn->addWidget(m_title);
    contentColumn->addWidget(m_card);
    // Centred by stretches, not by alignment: the column asks an aligned
    // item for its height at the column's whole width, so lines that wrap
    // at the card's own width (Burmese) were given too little room and the
    // card's texts and code boxes were squeezed.
    auto *centred = new QHBoxLayout;
    centred->addStretch();
    centred->addWidget(content);
    centred->addStretch();
    pageColumn->addLayout(centred);
    pageColumn->addStretch();
    pageColumn->addWidget(m_narrowSpace);
    scroll->setWidget(page);
    // setWidget turns the fill on; the layers below must show through.
    page->setAutoFillBackground(false);
    m_layers->addWidget(scroll, 0, 0);

    auto *credit = new QHBoxLayout(m_credit);
    credit->setContentsMargins(QMargins());
    credit->setSpacing(theme().spacing.xxs);
    credit->addWidget(m_createWith);
    credit->addWidget(m_heart);
    credit->addWidget(m_by);
    credit->addWidget(m_makerLogo);
    m_footerGrid->setContentsMargins(theme().spacing.lg, theme().spacing.sm, theme().spacing.lg,
                                     theme().spacing.md);
    m_footerGrid->setSpacing(theme().spacing.xs);
    // The default factory is empty, and then no version control is made. Every later use of
    // m_version therefore tests it first.
    if (const AuthFooterWidgetFactory &makeVersion = container.read(authVersionWidgetProvider))
        m_version = makeVersion(m_footer);
    if (m_version)
        m_version->setObjectName(u"authVersion"_s);
    m_layers->addWidget(m_footer, 0, 0, Qt::AlignBottom);

    m_binding = bindView(this, [this] { render(); });
    // The credit and the version control are not in the footer's grid yet; applySizeClass places
    // them, so it has to run after m_version is made.
    applySizeClass();
    // A move over a child goes to that child and may never reach the frame, so the filter sits on
    // the application and sees them all. Qt drops the filter when the frame is destroyed, which is
    // why the destructor has nothing to undo.
    qApp->installEventFilter(this);
}

AuthScreenFrame::~AuthScreenFrame() = default;

// Sets what depends on the theme or the language. The spacings and icon sizes read in the
// constructor are not set again here.
void AuthScreenFrame::render()
{
    const AppTheme &t = theme();
    tintAuthLabel(m_title, t.colors.primaryText);
    tintAuthLabel(m_createWith, t.colors.primaryText);
    tintAuthLabel(m_by, t.colors.primaryText);
    m_title->setFont(t.font(t.text.titleLarge.withWeight(QFont::Bold)));
    m_makerLogo->setPath(t.isDark() ? u":/assets/svgs/qx_logo_icon_dark.svg"_s
                                    : u":/assets/svgs/qx_logo_icon.svg"_s);
    applyTexts();
    update();
}

void AuthScreenFrame::applyTexts()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_title->setText(l10n.authAppTitle());
    m_createWith->setText(l10n.authCreateWith());
    // The Burmese credit line has no lead phrase: its " By " text carries it all.
    m_createWith->setVisible(l10n.localeName() != u"my"_s);
    m_by->setText(l10n.authCreditBy());
}

void AuthScreenFrame::applySizeClass()
{
    const bool desktop = ScreenSizeUtil::isDesktopSize(size());
    const QInputMethod *input = QGuiApplication::inputMethod();
    const bool keyboardShown =
        input && input->isVisible() && input->keyboardRectangle().height() > 0;
    // Set before the early return, because the keyboard can come or go while the size class stays
    // the same.
    m_footer->setVisible(!keyboardShown);
    if (m_desktop == desktop)
        return;
    m_desktop = desktop;
    m_narrowSpace->setFixedHeight(desktop ? 0 : kAuthNarrowBottomSpace);
    // Desktop: one row, credit at the left and the version at the right;
    // otherwise both centred, one above the other.
    m_footerGrid->removeWidget(m_credit);
    // Both widgets leave the grid before they get new cells, so neither is held in two places.
    // They stay children of the footer, and on the first run the removal finds nothing to do.
    if (m_version)
        m_footerGrid->removeWidget(m_version);
    if (desktop) {
        m_footerGrid->addWidget(m_credit, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        if (m_version)
            m_footerGrid->addWidget(m_version, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    } else {
        m_footerGrid->addWidget(m_credit, 0, 0, Qt::AlignHCenter);
        if (m_version)
            m_footerGrid->addWidget(m_version, 1, 0, Qt::AlignHCenter);
    }
}

void AuthScreenFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applySizeClass();
}

// Paints the ground that shows through the layers. The dark theme uses the plain surface, and
// there the veils paint nothing.
void AuthScreenFrame::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.fillRect(rect(), t.isDark() ? t.scheme.surface : t.colors.tintedSurface);
}

bool AuthScreenFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        // The filter also sees events for objects that are not widgets, such as native windows;
        // the cast gives null for those. Moves over widgets outside this frame are left out as
        // well.
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == this || isAncestorOf(widget)))
            recordPointer(static_cast<QMouseEvent *>(event)->globalPosition());
    }
    // The base class does not consume the event, so watching the pointer takes no move away from
    // its receiver.
    return QWidget::eventFilter(watched, event);
}

void AuthScreenFrame::recordPointer(QPointF globalPos)
{
    // One move can reach the filter several times as it passes from a child to its parents, and
    // the distance check drops the repeats. From (100, 100), a move to (101, 100) is ignored and
    // one to (102, 100) is recorded. The stored point stays put on an ignored move, so a slow
    // drift still adds up.
    if (m_lastPointer && QLineF(*m_lastPointer, globalPos).length() <= 1.0)
        return;
    m_lastPointer = globalPos;
    AuthBgAnimatedIcons::setCursorPosition(globalPos);
}

} // namespace tavrin

#include "moc_auth_screen_frame.cpp"
