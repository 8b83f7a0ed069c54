/*
 * Gives a minute's side sheets their common header, colours, opening and closing. A sheet builds
 * the frame once in its constructor and adds its content to the returned layout. It calls
 * paintMinuteSheet() whenever it renders, since the colours, title and font are set there and not
 * in the frame.
 */
#include "features/meeting_minutes/presentation/detail/minute_sheet_frame.h"

#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/rich_text/composer_close_guard.h"
#include "shared/sheets/right_side_sheet_route.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

MinuteSheetFrame buildMinuteSheetFrame(QWidget *sheet, const QString &name, ButtonAction close)
{
    sheet->setObjectName(name);
    // Without this a plain QWidget would not fill itself with the Window colour that
    // paintMinuteSheet() sets.
    sheet->setAutoFillBackground(true);
    const AppTheme &t = theme();
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(t.spacing.lg, t.spacing.lg, t.spacing.lg, t.spacing.lg);
    outer->setSpacing(t.spacing.md);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(sheet);
    title->setObjectName(name + u"Title"_s);
    title->setTextFormat(Qt::PlainText);
    auto *cross = CommonButton::square(u"assets/svgs/cross_icon.svg"_s, std::move(close));
    cross->setParent(sheet);
    cross->setObjectName(name + u"Close"_s);
    header->addWidget(title, 1);
    header->addWidget(cross);
    outer->addLayout(header);
    return {outer, title, cross};
}

void paintMinuteSheet(QWidget *sheet, QLabel *title, const QString &text, QFont::Weight weight)
{
    const AppTheme &t = theme();
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::Window, t.scheme.surface);
    palette.setColor(QPalette::WindowText, t.colors.primaryText);
    sheet->setPalette(palette);
    title->setText(text);
    title->setFont(meetingMinuteFont(t, t.text.subtitle, weight));
}

// Does nothing when the sheet has no navigator or isn't in one of its routes.
void popMinuteSheet(QWidget *sheet)
{
    if (Navigator *navigator = Navigator::of(sheet)) {
        if (QWidget *route = navigator->routeOf(sheet))
            navigator->popRoute(route);
    }
}

QCoro::Task<> showMinuteSideSheet(QWidget *sheet, QWidget *context, double desktopShare,
                                  ComposerCloseGuard *guard)
{
    const QWidget *window = context ? context->window() : nullptr;
    const int width = window ? window->width() : 1280;
    // A desktop window 1000 wide with a share of 0.55 gives 550; a narrow one 400 wide gives 400.
    // Without a context the width is based on 1280 and the height is left free.
    sheet->setFixedWidth(ScreenSizeUtil::isDesktopSize(context) ? int(width * desktopShare)
                                                                : width);
    if (window)
        sheet->setFixedHeight(window->height());
    QPointer<ComposerCloseGuard> guarded(guard);
    auto shown = showRightSideSheet(sheet, context);
    // Must come before the await, which ends only when the sheet closes. The QPointer covers a
    // guard destroyed while the sheet was being pushed.
    if (guarded)
        guarded->attach();
    (void)co_await std::move(shown);
}

} // namespace tavrin
