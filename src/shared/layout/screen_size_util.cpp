/*
 * Sorts windows into size classes by width or shorter side. The widget forms fetch the window's
 * size and pass it to the QSize forms, so each limit is tested in one place.
 */
#include "shared/layout/screen_size_util.h"

#include <QWidget>

#include <cmath>

namespace tavrin {

Breakpoint ScreenSizeUtil::breakpointFor(int windowWidth)
{
    // Tested from the widest down: 1024 is desktop, 1023 tablet, 480 mobile.
    if (windowWidth >= kDesktopMinWidth)
        return Breakpoint::Desktop;
    if (windowWidth >= kTabletMinWidth)
        return Breakpoint::Tablet;
    return Breakpoint::Mobile;
}

bool ScreenSizeUtil::isDesktopSize(QSize window)
{
    return breakpointFor(window.width()) == Breakpoint::Desktop;
}

bool ScreenSizeUtil::isPhone(QSize window)
{
    // The shorter side gives the same answer in both orientations: 1000 × 500 and 500 × 1000 are
    // both phones.
    return qMin(window.width(), window.height()) < kPhoneMaxShortSide;
}

QSize ScreenSizeUtil::windowSize(const QWidget *widget)
{
    // A default QSize is -1 × -1, so a null widget counts as mobile and as a phone, and its width
    // and height read -1.
    if (!widget)
        return {};
    return widget->window()->size();
}

bool ScreenSizeUtil::isDesktopSize(const QWidget *widget)
{
    return isDesktopSize(windowSize(widget));
}
bool ScreenSizeUtil::isMobile(const QWidget *widget)
{
    return !isDesktopSize(widget);
}
bool ScreenSizeUtil::hasHoverActions(const QWidget *widget)
{
    return isDesktopSize(widget);
}
bool ScreenSizeUtil::isPhone(const QWidget *widget)
{
    return isPhone(windowSize(widget));
}
bool ScreenSizeUtil::isKeyboardOpening(const QWidget *)
{
    return false;
}
int ScreenSizeUtil::getScreenWidth(const QWidget *widget)
{
    return windowSize(widget).width();
}
int ScreenSizeUtil::getScreenHeight(const QWidget *widget)
{
    return windowSize(widget).height();
}

std::optional<int> decodePx(std::optional<double> logicalSize, double devicePixelRatio)
{
    if (!logicalSize || !std::isfinite(*logicalSize) || *logicalSize <= 0)
        return std::nullopt;
    // 33.3 at a ratio of 1.5 is 49.95, which gives 50.
    return int(std::round(*logicalSize * devicePixelRatio));
}

double heightPercent(const QWidget *widget, double percent)
{
    return ScreenSizeUtil::getScreenHeight(widget) * percent / 100.0;
}

double widthPercent(const QWidget *widget, double percent)
{
    return ScreenSizeUtil::getScreenWidth(widget) * percent / 100.0;
}

} // namespace tavrin
