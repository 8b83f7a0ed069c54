#include "features/collections/data/collection_socket_check.h"

#include "core/socket/routing/check_result_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

// Collections belong to a company: without one the check stops, and the
// whisper names it.
const Provider<std::shared_ptr<SocketCheckCoordinator>> collectionSocketCheckProvider{
    [](Ref &ref) {
        return listCheckCoordinator(ref, collectionSocketCheckResultProvider,
                                    {u"CollectionSocketCheck"_s, u"client-collection-check"_s,
                                     u"Collection"_s, true, true, SocketCheckStep::Kind::Stop},
                                    ref.read(collectionCheckPortProvider));
    },
    {.name = "collectionSocketCheckProvider"}};

} // namespace tavrin
