/*
 * Builds and tears down the widgets in the company screens' rows. Colours are set through the
 * widget palette, label() and logo() create their widgets under the parent passed in, and clear()
 * empties a layout so that it can be filled again. No state is kept between calls.
 */
#include "features/company/presentation/company_view_parts.h"

#include "features/auth/domain/company.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/navigation/navigator.h"

#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace tavrin::company_view {

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *shown = new QLabel(text, parent);
    // Inside a button a label would take the button's text role instead.
    shown->setForegroundRole(QPalette::WindowText);
    shown->setFont(font);
    tint(shown, QPalette::WindowText, color);
    return shown;
}

// Starts from the widget's current palette, so only this role changes and colours set earlier for
// other roles stay.
void tint(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

void clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Out of the tree at once (a lookup must not find old rows), freed
            // after the event that may come from one of them.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout *nested = item->layout())
            clear(nested);
        // takeAt() hands the item over to the caller. This frees a widget's wrapper, a spacer or
        // the nested layout itself, which is its own item.
        delete item;
    }
}

QString formatRoleName(const std::optional<QString> &name)
{
    if (!name || name->isEmpty())
        return QStringLiteral("-");
    // Only the first character changes: "site manager" becomes "Site manager", not "Site Manager".
    return name->left(1).toUpper() + name->mid(1);
}

void closeRouteOf(QWidget *widget)
{
    if (Navigator *navigator = Navigator::of(widget))
        navigator->popRoute(navigator->routeOf(widget));
}

QWidget *logo(ProviderContainer &container, const Company &company, int radius,
              const QColor &iconColor, QWidget *parent)
{
    const QString building = QStringLiteral("assets/svgs/apartment_icon.svg");
    if (company.profile && !company.profile->isEmpty()) {
        CommonCachedAvatar::Options options;
        options.profile = company.profile;
        options.radius = radius;
        options.userName = company.name.value_or(QString());
        // Captures by value because the avatar may call this after logo() has returned.
        options.fallbackContent = [building, radius, iconColor] {
            return new CommonSvg(building, QSize(radius, radius), iconColor);
        };
        return new CommonCachedAvatar(container, options, parent);
    }
    auto *icon = new CommonSvg(building, QSize(radius, radius), iconColor, parent);
    // With a radius of 20 the icon is 20 × 20 inside a 40 × 40 widget, so a row keeps its layout
    // with or without a picture.
    icon->setFixedSize(radius * 2, radius * 2);
    return icon;
}

} // namespace tavrin::company_view
