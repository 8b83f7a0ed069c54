#pragma once

#include <QSize>

#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// The window breakpoints by width: mobile 0–480, tablet 481–1023, desktop
/// 1024 and up.
enum class Breakpoint : quint8 { Mobile, Tablet, Desktop };

/// Window-size tests that choose between the desktop and the narrow form of a
/// page. The widget forms read the size of the widget's window.
class ScreenSizeUtil final {
public:
    ScreenSizeUtil() = delete;

    static constexpr int kDesktopMinWidth = 1024;
    static constexpr int kTabletMinWidth = 481;
    static constexpr int kPhoneMaxShortSide = 600;

    [[nodiscard]] static Breakpoint breakpointFor(int windowWidth);
    [[nodiscard]] static bool isDesktopSize(QSize window);
    [[nodiscard]] static bool isMobile(QSize window) { return !isDesktopSize(window); }
    [[nodiscard]] static bool hasHoverActions(QSize window) { return isDesktopSize(window); }
    /// The shorter side is below 600.
    [[nodiscard]] static bool isPhone(QSize window);

    [[nodiscard]] static QSize windowSize(const QWidget *widget);
    [[nodiscard]] static bool isDesktopSize(const QWidget *widget);
    [[nodiscard]] static bool isMobile(const QWidget *widget);
    [[nodiscard]] static bool hasHoverActions(const QWidget *widget);
    [[nodiscard]] static bool isPhone(const QWidget *widget);
    /// No on-screen keyboard on the desktop: always false there.
    [[nodiscard]] static bool isKeyboardOpening(const QWidget *widget);
    [[nodiscard]] static int getScreenWidth(const QWidget *widget);
    [[nodiscard]] static int getScreenHeight(const QWidget *widget);
};

/// A logical size as device pixels for image decoding: none for an absent,
/// non-finite or non-positive size; else size × ratio rounded half away from 0.
[[nodiscard]] std::optional<int> decodePx(std::optional<double> logicalSize,
                                          double devicePixelRatio);
/// Percentages of the window of `widget`.
[[nodiscard]] double heightPercent(const QWidget *widget, double percent);
[[nodiscard]] double widthPercent(const QWidget *widget, double percent);

} // namespace tavrin
