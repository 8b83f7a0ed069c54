#pragma once

#include "app/root/app_tab.h"
#include "core/state/provider.h"

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// Builds the home page of a tab. Areas whose page exists override the
/// provider; the rest show a titled placeholder.
using TabPageBuilder = std::function<QWidget *(ProviderContainer &, AppTab, QWidget *parent)>;

/// The page of the tab whose area has one (the Company tab's list), else a
/// titled placeholder.
[[nodiscard]] QWidget *placeholderTabPage(ProviderContainer &container, AppTab tab,
                                          QWidget *parent);

inline const Provider<TabPageBuilder> tabPageBuilderProvider{
    [](Ref &) { return TabPageBuilder(&placeholderTabPage); }};

} // namespace tavrin
