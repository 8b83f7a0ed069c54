#pragma once

#include "shared/navigation/modal_route.h"

#include <QVariant>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

/// A side sheet opened as a route of its own: the page beneath dims, and the
/// sheet (which decides its own size) slides in from the right edge,
/// vertically centred. A tap on the dimmed area pops the route while it is
/// the top one.
class RightSideSheetRoute final : public ModalRoute {
    Q_OBJECT
public:
    explicit RightSideSheetRoute(QWidget *sheet, QWidget *parent = nullptr);
    ~RightSideSheetRoute() override;

    [[nodiscard]] QWidget *sheet() const { return m_sheet; }

protected:
    void layoutPanel() override;
    [[nodiscard]] QWidget *panel() const override { return m_sheet; }

private:
    QWidget *m_sheet;
};

/// Pushes `sheet` as a RightSideSheetRoute on the navigator of `context`
/// (taking ownership), or replaces the top route with it; completes with the
/// popped value, or none.
[[nodiscard]] QCoro::Task<std::optional<QVariant>>
showRightSideSheet(QWidget *sheet, QWidget *context, bool replace = false);

/// Pushes `sheet` as showRightSideSheet does, for a sheet that asks before it
/// closes: a tap beside it or Escape calls `onDismissAsked` in place of
/// popping the route. Completes with whether the sheet was popped with true.
[[nodiscard]] QCoro::Task<bool> showGuardedRightSideSheet(QWidget *sheet, QWidget *context,
                                                          std::function<void()> onDismissAsked);

} // namespace tavrin
