#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

QT_BEGIN_NAMESPACE
class QLabel;
class QLayout;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;
class ProviderContainer;
struct Company;

/// The small pieces the company screens build their rows from.
namespace company_view {

[[nodiscard]] QLabel *label(const QString &text, const QFont &font, const QColor &color,
                            QWidget *parent);
void tint(QWidget *widget, QPalette::ColorRole role, const QColor &color);
/// Removes and deletes (later) every item of `layout`, nested layouts too.
void clear(QLayout *layout);
/// A role name as the company screens show it: "-" for none, else its
/// first character in capitals.
[[nodiscard]] QString formatRoleName(const std::optional<QString> &name);
/// Closes the route that holds `widget` (a sheet or a pushed page).
void closeRouteOf(QWidget *widget);
/// The company's logo in a circle `2 × radius` wide from the file cache, the
/// building icon in `iconColor` while there is none, it loads or it fails.
[[nodiscard]] QWidget *logo(ProviderContainer &container, const Company &company, int radius,
                            const QColor &iconColor, QWidget *parent);

} // namespace company_view

} // namespace tavrin
