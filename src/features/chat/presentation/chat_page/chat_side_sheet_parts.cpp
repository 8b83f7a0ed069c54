/*
 * Holds what the chat's sheets have in common: plain labels, surface colouring, a tappable card,
 * and the two ends of a round trip through the navigator. A caller awaits showChatSideSheet; later
 * closeChatSheet pops the sheet's route, carrying an optional string as a QVariant. The awaiting
 * coroutine then turns that variant back into an optional string.
 */
#include "features/chat/presentation/chat_page/chat_side_sheet_parts.h"

#include "l10n/app_localizations.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVariant>

namespace tavrin {

void chatSheetTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel *chatSheetLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void chatSheetSurface(QScrollArea *scroll, QWidget *content, const AppTheme &theme)
{
    // The viewport paints wherever the content does not reach, so both get the same fill.
    for (QWidget *area : {static_cast<QWidget *>(scroll->viewport()), content}) {
        area->setAutoFillBackground(true);
        QPalette palette = area->palette();
        palette.setColor(QPalette::Window, theme.scheme.surface);
        palette.setColor(QPalette::WindowText, theme.scheme.onSurface);
        area->setPalette(palette);
    }
}

void closeChatSheet(QWidget *sheet, std::optional<QString> messageId)
{
    Navigator *nav = Navigator::of(sheet);
    if (!nav)
        return;
    // The value is wrapped only when there is one, so an absent id pops the route with no result.
    if (messageId)
        nav->popRoute(nav->routeOf(sheet), QVariant(*messageId));
    else
        nav->popRoute(nav->routeOf(sheet));
}

ChatSheetTapCard::ChatSheetTapCard(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
}

ChatSheetTapCard::~ChatSheetTapCard() = default;

void ChatSheetTapCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the card, or another button, falls through to the base class and runs
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_onTap) {
        // The tap may close the sheet: run a copy.
        const std::function<void()> tap = m_onTap;
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

QCoro::Task<std::optional<QString>> showChatSideSheet(QWidget *sheet, QWidget *context)
{
    const QWidget *window = context ? context->window() : nullptr;
    // A desktop window 1200 px wide gives a 420 px sheet.
    const qreal windowWidth = window ? window->width() : 0;
    const qreal width = ScreenSizeUtil::isDesktopSize(context) ? windowWidth * 0.35 : windowWidth;
    AppSideSheet::RightOptions options;
    options.sheetBorderRadius = 5;
    options.sheetColor = theme().scheme.surface;
    auto showing = AppSideSheet::right(sheet, context, width, options);
    const std::optional<QVariant> picked = co_await std::move(showing);
    // A dismissal and a result that cannot become a string both count as no choice.
    if (!picked || !picked->canConvert<QString>())
        co_return std::nullopt;
    co_return picked->toString();
}

} // namespace tavrin

#include "moc_chat_side_sheet_parts.cpp"
