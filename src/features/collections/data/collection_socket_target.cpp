/*
 * Supplies the default target for the collection router: commands have no effect, and queries
 * report no list and no open collection. Reading an id is the one operation with a real result,
 * since it needs neither a list nor a cache. Because the methods are virtual, an area's own target
 * can replace them one by one.
 */
#include "features/collections/data/collection_socket_target.h"

#include "core/socket/socket_payload.h"

using namespace Qt::StringLiterals;

// The base stands in until the area installs its own target: it changes
// nothing, so the area's events are dropped.

namespace tavrin {

CollectionSocketTarget::~CollectionSocketTarget() = default;

QString CollectionSocketTarget::readCollectionId(const QJsonObject &collection)
{
    // A missing "id" arrives here as an undefined JSON value, so socketIdText() also decides what
    // that case becomes.
    return socketIdText(collection.value(u"id"_s));
}

void CollectionSocketTarget::refreshList() {}
void CollectionSocketTarget::syncList() {}

bool CollectionSocketTarget::listExists()
{
    return false;
}

void CollectionSocketTarget::addCollectionFromSocket(const QJsonObject &) {}
void CollectionSocketTarget::updateCollectionFromSocket(const QJsonObject &) {}
void CollectionSocketTarget::removeLocal(const QString &) {}

std::optional<QString> CollectionSocketTarget::selectedCollectionId()
{
    // No value means that nothing is open, which a caller can tell apart from any id.
    return std::nullopt;
}

void CollectionSocketTarget::clearSelectedCollection() {}
void CollectionSocketTarget::refreshDetail(const QString &) {}
void CollectionSocketTarget::removeConversationFromDetail(const QString &, const QString &) {}
void CollectionSocketTarget::markCachedConversationInCollection(const QString &, const QString &,
                                                                const QString &)
{
}
void CollectionSocketTarget::deleteCachedConversation(const QString &, const QString &,
                                                      const QString &)
{
}

} // namespace tavrin
