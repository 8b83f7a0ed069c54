/*
 * Turns a request for a panel over the page into one route push. Each presenter copies its options
 * into SideSheetRoute::Options, and openSheet finds the navigator, pushes the route and waits for
 * its result. The shorter overloads fill in an option struct and call the full ones; adaptive
 * picks right or bottom by window size. The sheet changes hands on the call, so the caller must
 * not delete it afterwards.
 */
#include "shared/sheets/app_side_sheet.h"

#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/side_sheet_route.h"
#include "shared/theme/app_colors.h"

#include <QWidget>

namespace tavrin {

namespace {

constexpr qreal kAdaptiveDesktopShare = 0.6;
// The toolkit's modal bottom sheet stops at 9/16 of the window height.
constexpr qreal kModalSheetMaxShare = 9.0 / 16.0;

// Takes `options` by value because the coroutine stays suspended while the sheet is open, when a
// reference could outlive the caller's local struct.
QCoro::Task<std::optional<QVariant>> openSheet(QWidget *sheet, QWidget *context,
                                               SideSheetRoute::Options options)
{
    Navigator *nav = Navigator::of(context);
    if (!nav)
        nav = Navigator::root();
    // With no navigator, no route will take the sheet over, so it is deleted here and the caller
    // gets the same empty result as for a dismissal.
    if (!nav) {
        delete sheet;
        co_return std::nullopt;
    }
    co_return co_await nav->pushModal(new SideSheetRoute(sheet, std::move(options)));
}

} // namespace

QCoro::Task<std::optional<QVariant>> AppSideSheet::right(QWidget *sheet, QWidget *context,
                                                         qreal width, RightOptions options)
{
    SideSheetRoute::Options o;
    o.edge = SheetEdge::Right;
    o.width = width;
    o.radius = options.sheetBorderRadius;
    o.sheetColor = options.sheetColor;
    o.barrier = options.barrierColor.value_or(AppColors::sideSheetBarrier());
    return openSheet(sheet, context, std::move(o));
}

QCoro::Task<std::optional<QVariant>> AppSideSheet::right(QWidget *sheet, QWidget *context,
                                                         qreal width)
{
    return right(sheet, context, width, RightOptions{});
}

QCoro::Task<std::optional<QVariant>> AppSideSheet::bottom(QWidget *sheet, QWidget *context,
                                                          BottomOptions options)
{
    SideSheetRoute::Options o;
    o.edge = SheetEdge::Bottom;
    o.heightFactor = options.heightFactor;
    o.radius = options.sheetBorderRadius;
    o.sheetColor = options.sheetColor;
    o.barrier = AppColors::sideSheetBarrier();
    return openSheet(sheet, context, std::move(o));
}

QCoro::Task<std::optional<QVariant>> AppSideSheet::bottom(QWidget *sheet, QWidget *context)
{
    return bottom(sheet, context, BottomOptions{});
}

QCoro::Task<std::optional<QVariant>> AppSideSheet::adaptive(QWidget *sheet, QWidget *context,
                                                            AdaptiveOptions options)
{
    if (ScreenSizeUtil::isDesktopSize(context)) {
        const qreal width = options.desktopWidth.value_or(kAdaptiveDesktopShare *
                                                          ScreenSizeUtil::getScreenWidth(context));
        RightOptions r;
        r.sheetBorderRadius = options.sheetBorderRadius;
        return right(sheet, context, width, r);
    }
    // Passing the radius on overrides BottomOptions' own 16: by default an adaptive sheet has
    // radius 5 in both forms.
    BottomOptions b;
    b.heightFactor = options.mobileHeightFactor;
    b.sheetBorderRadius = options.sheetBorderRadius;
    return bottom(sheet, context, b);
}

QCoro::Task<std::optional<QVariant>> AppSideSheet::adaptive(QWidget *sheet, QWidget *context)
{
    return adaptive(sheet, context, AdaptiveOptions{});
}

// isScrollControlled and topRadius keep their defaults here, so this form has square top corners
// and stops at 9/16.
QCoro::Task<std::optional<QVariant>> AppSideSheet::modal(QWidget *sheet, QWidget *context,
                                                         std::optional<QColor> backgroundColor,
                                                         std::optional<QColor> barrierColor,
                                                         bool isDismissible)
{
    ModalOptions options;
    options.backgroundColor = backgroundColor;
    options.barrierColor = barrierColor;
    options.isDismissible = isDismissible;
    return modal(sheet, context, std::move(options));
}

QCoro::Task<std::optional<QVariant>> AppSideSheet::modal(QWidget *sheet, QWidget *context,
                                                         ModalOptions options)
{
    // At least 1, so that a window without height does not lead to a division by zero below; as a
    // qreal it also keeps that division from truncating.
    const qreal windowHeight = qMax(1, ScreenSizeUtil::getScreenHeight(context));
    const qreal maxShare = options.isScrollControlled ? 1.0 : kModalSheetMaxShare;
    SideSheetRoute::Options o;
    o.edge = SheetEdge::Bottom;
    // In a window 800 high, a hint of 300 gives 0.375, while 600 would give 0.75 and is cut to
    // 0.5625. The hint is read once, before the route exists, so `sheet` must be non-null and
    // already hold its content.
    o.heightFactor = qMin(maxShare, sheet->sizeHint().height() / windowHeight);
    o.radius = options.topRadius;
    o.sheetColor = options.backgroundColor;
    o.barrier = options.barrierColor.value_or(AppColors::sideSheetBarrier());
    o.dismissible = options.isDismissible;
    o.handle = false;
    return openSheet(sheet, context, std::move(o));
}

} // namespace tavrin
