#pragma once

#include "core/state/override.h"
#include "core/state/provider_container.h"

#include <QString>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// Where a category page stands: beside its list on a desktop-sized window,
/// or pushed on its own in a narrow one (with its own bar and way back).
enum class AreaPageForm : quint8 { desktop, narrow };

/// An area's page of one settings category, added with AreaRegistry::add.
struct SettingsCategoryRow {
    QString area;
    QString categoryId;
    std::function<QWidget *(ProviderContainer &, AreaPageForm, QWidget *parent)> build;

    [[nodiscard]] QString claim() const
    {
        return QStringLiteral("settings category \"") + categoryId + u'"';
    }
};

/// The settings hub's category pages, from the areas' rows: a category no
/// area registered shows the hub's "coming soon" panel.
[[nodiscard]] Override settingsCategoryPagesOverride();

} // namespace tavrin
