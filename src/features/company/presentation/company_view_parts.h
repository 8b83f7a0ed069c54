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

/// The small pieces the company screens build their rows from.
namespace company_view {

[[nodiscard]] QLabel *label(const QString &text, const QFont &font, const QColor &color,
                            QWidget *parent);
void tint(QWidget *widget, QPalette::ColorRole role, const QColor &color);
/// Removes and deletes (later) every item of `layout`, nested layouts too.
void clear(QLayout *layout);
/// The window's texts, English outside a localisation scope.
[[nodiscard]] const AppLocalizations &textsFor(const QWidget *widget);
/// A role name as the company screens show it: "-" for none, else its
/// first character in capitals.
[[nodiscard]] QString formatRoleName(const std::optional<QString> &name);
/// Closes the route that holds `widget` (a sheet or a pushed page).
void closeRouteOf(QWidget *widget);

} // namespace company_view

} // namespace tavrin
