#include "app/root/live_updates_offline_banner.h"

#include "app/root/main_layout_providers.h"
#include "core/state/provider_container.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

LiveUpdatesOfflineBanner::LiveUpdatesOfflineBanner(ProviderContainer &container, QWidget *child,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    setObjectName(u"liveUpdatesOfflineBanner"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_child);
    m_sub = container.listen(
        liveUpdatesDegradedProvider, [this](bool degraded) { m_degraded = degraded; },
        FireImmediately::Yes);
}

LiveUpdatesOfflineBanner::~LiveUpdatesOfflineBanner() = default;

} // namespace tavrin
