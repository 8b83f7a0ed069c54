#pragma once

#include <QColor>
#include <QVariant>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// Opens panels that slide over the page, on the navigator of `context`.
/// Each presenter takes ownership of the sheet and completes with the value
/// the sheet is closed with (none when dismissed by a tap outside, or when
/// `context` is in no navigator).
class AppSideSheet final {
public:
    AppSideSheet() = delete;

    struct RightOptions {
        std::optional<QColor> barrierColor; ///< default 0x99000000
        qreal sheetBorderRadius = 5;
        std::optional<QColor> sheetColor;
    };
    struct BottomOptions {
        qreal heightFactor = 0.85;
        qreal sheetBorderRadius = 16;
        std::optional<QColor> sheetColor;
    };
    struct AdaptiveOptions {
        std::optional<qreal> desktopWidth; ///< default 0.6 × the window width
        qreal mobileHeightFactor = 0.92;
        qreal sheetBorderRadius = 5;
    };
    struct ModalOptions {
        std::optional<QColor> backgroundColor;
        std::optional<QColor> barrierColor;
        bool isDismissible = true;
        /// The sheet may take the height its content asks for (else it stops
        /// at 9/16 of the window).
        bool isScrollControlled = false;
        /// The radius of the two top corners.
        qreal topRadius = 0;
    };

    /// The desktop form: `width` wide, the full window height, from the right.
    [[nodiscard]] static QCoro::Task<std::optional<QVariant>>
    right(QWidget *sheet, QWidget *context, qreal width, RightOptions options);
    [[nodiscard]] static QCoro::Task<std::optional<QVariant>> right(QWidget *sheet,
                                                                    QWidget *context, qreal width);
    /// The narrow form: full width, from the bottom, with a drag handle.
    [[nodiscard]] static QCoro::Task<std::optional<QVariant>>
    bottom(QWidget *sheet, QWidget *context, BottomOptions options);
    [[nodiscard]] static QCoro::Task<std::optional<QVariant>> bottom(QWidget *sheet,
                                                                     QWidget *context);
    /// right on a desktop-size window, bottom otherwise.
    [[nodiscard]] static QCoro::Task<std::optional<QVariant>>
    adaptive(QWidget *sheet, QWidget *context, AdaptiveOptions options);
    [[nodiscard]] static QCoro::Task<std::optional<QVariant>> adaptive(QWidget *sheet,
                                                                       QWidget *context);
    /// The plain modal bottom sheet (the toolkit's rules: full width, content
    /// height), its content without the top inset.
    [[nodiscard]] static QCoro::Task<std::optional<QVariant>>
    modal(QWidget *sheet, QWidget *context, std::optional<QColor> backgroundColor,
          std::optional<QColor> barrierColor, bool isDismissible);
    [[nodiscard]] static QCoro::Task<std::optional<QVariant>>
    modal(QWidget *sheet, QWidget *context, ModalOptions options);
};

} // namespace tavrin
