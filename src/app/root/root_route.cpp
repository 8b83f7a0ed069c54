/*
 * Reduces the ordered entry gates to one route; a waiting gate hides a later stop, so wait
 * followed by stop gives the loader.
 */
#include "app/root/root_route.h"

namespace tavrin {

RootRoute decideRootRoute(const QList<EntryStep> &gates, bool layoutWaits)
{
    for (const EntryStep &step : gates) {
        switch (step.gate) {
        case EntryGate::pass: continue;
        case EntryGate::wait: return RootRoute::loading;
        case EntryGate::stop: return RootRoute::entryPage(step.page);
        }
    }
    return layoutWaits ? RootRoute::loading : RootRoute::mainLayout;
}

} // namespace tavrin
