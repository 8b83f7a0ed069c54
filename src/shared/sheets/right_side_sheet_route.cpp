/*
 * Shows a sheet as a modal route that slides in from the right edge. showRightSideSheet wraps the
 * sheet in a route, hands it to the navigator and waits for the popped value.
 * showGuardedRightSideSheet starts that same call, then puts a guard on the route before it awaits
 * the result.
 */
#include "shared/sheets/right_side_sheet_route.h"

#include "shared/navigation/navigator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QPointer>

namespace tavrin {

namespace {

// Black at 54 % opacity.

} // namespace

RightSideSheetRoute::RightSideSheetRoute(QWidget *sheet, QWidget *parent)
    : ModalRoute({AppColors::dialogBarrier(), true, theme().motion.sideSheetRoute,
                  QEasingCurve::OutQuad, QEasingCurve::InQuad},
                 parent)
    , m_sheet(sheet)
{
    setObjectName(QStringLiteral("rightSideSheetRoute"));
    // Makes the route the sheet's parent, so the sheet is destroyed with it;
    // showGuardedRightSideSheet also finds the route through this link.
    m_sheet->setParent(this);
}

RightSideSheetRoute::~RightSideSheetRoute() = default;

void RightSideSheetRoute::layoutPanel()
{
    QSize s = m_sheet->sizeHint().boundedTo(size());
    if (m_sheet->minimumHeight() == m_sheet->maximumHeight())
        s.setHeight(qMin(height(), m_sheet->maximumHeight()));
    // In a route 1000 wide, a sheet 400 wide has x = 1000 at progress 0, 800 at 0.5 and 600 at 1.
    const int x = width() - s.width() + qRound((1.0 - progress()) * s.width());
    m_sheet->setGeometry(x, (height() - s.height()) / 2, s.width(), s.height());
}

QCoro::Task<std::optional<QVariant>> showRightSideSheet(QWidget *sheet, QWidget *context,
                                                        bool replace)
{
    Navigator *nav = Navigator::of(context);
    if (!nav) {
        delete sheet;
        co_return std::nullopt;
    }
    auto *route = new RightSideSheetRoute(sheet);
    if (replace)
        co_return co_await nav->replaceModal(route);
    co_return co_await nav->pushModal(route);
}

QCoro::Task<bool> showGuardedRightSideSheet(QWidget *sheet, QWidget *context,
                                            std::function<void()> onDismissAsked)
{
    // The sheet may already be deleted when the call below returns, as it is without a navigator;
    // the pointer is then null and the guard is skipped.
    QPointer<QWidget> guarded(sheet);
    auto shown = showRightSideSheet(sheet, context);
    // The route exists once the push has started: the guard goes on it then.
    if (guarded) {
        if (auto *route = qobject_cast<ModalRoute *>(guarded->parentWidget()))
            route->setPopGuard(std::move(onDismissAsked));
    }
    const std::optional<QVariant> result = co_await std::move(shown);
    co_return result && result->toBool();
}

} // namespace tavrin

#include "moc_right_side_sheet_route.cpp"
