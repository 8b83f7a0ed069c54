/*
 * Paints a close cross on a translucent disc and takes its accessible name from the catalogue. The
 * size is fixed once in the constructor, while the colours are read from the theme at each paint.
 */
#include "shared/controls/app_floating_close_button.h"

#include "l10n/app_localizations.h"
#include "shared/controls/kit_texts.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kFloatingCrossSide = 16;
constexpr float kFloatingDiscAlpha = 0.55f;

} // namespace

AppFloatingCloseButton::AppFloatingCloseButton(std::function<void()> action, QWidget *parent)
    : KitTapTarget(std::move(action), parent)
{
    setObjectName(u"appFloatingCloseButton"_s);
    setFixedSize(sizeHint());
    bindKitTexts(this,
                 [this](const AppLocalizations &l10n) { setAccessibleName(l10n.uiKitClose()); });
}

AppFloatingCloseButton::~AppFloatingCloseButton() = default;

QSize AppFloatingCloseButton::sizeHint() const
{
    // The spacing counts on both sides of the cross: with 8 px it is 16 + 2 * 8 = 32.
    const int side = kFloatingCrossSide + 2 * theme().spacing.sm;
    return {side, side};
}

QColor AppFloatingCloseButton::discColor() const
{
    QColor c = theme().scheme.surface;
    c.setAlphaF(kFloatingDiscAlpha);
    return c;
}

void AppFloatingCloseButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The cross is tinted white only in the dark theme; no colour is passed in the light one.
    paintDisc(p, discColor(), u"assets/svgs/cross_icon.svg"_s, kFloatingCrossSide,
              theme().isDark() ? std::optional<QColor>(AppColors::white()) : std::nullopt);
}

} // namespace tavrin

#include "moc_app_floating_close_button.cpp"
