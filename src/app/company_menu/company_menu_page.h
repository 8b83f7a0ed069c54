#pragma once

#include "core/state/provider_container.h"

#include <QString>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;

/// Where a menu row stands in the company menu: after the companies, for every
/// member, or after Company Settings, for those allowed to see them.
enum class MenuPlacement : quint8 { everyMember, companySettings };

/// A row of the company menu that opens one of an area's pages, added with
/// AreaRegistry::add and read by the menu.
struct CompanyMenuPage {
    QString area;
    /// The row's object name, unique across areas.
    QString id;
    QString iconSvg;
    std::function<QString(const AppLocalizations &)> title;
    MenuPlacement placement = MenuPlacement::everyMember;
    /// Opens the page; `context` is a widget of the menu's view.
    std::function<void(ProviderContainer &, QWidget *context)> open;

    [[nodiscard]] QString claim() const { return QStringLiteral("menu row \"") + id + u'"'; }
};

} // namespace tavrin
