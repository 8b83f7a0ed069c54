#pragma once

#include "core/state/provider.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

/// The collection list, the open collection's detail and the conversation
/// cache as the collection router drives them. The collection feature
/// overrides collectionSocketTargetProvider; the base does nothing.
class CollectionSocketTarget {
public:
    CollectionSocketTarget() = default;
    CollectionSocketTarget(const CollectionSocketTarget &) = delete;
    CollectionSocketTarget &operator=(const CollectionSocketTarget &) = delete;
    virtual ~CollectionSocketTarget();

    /// The id of a pushed collection ("" when it has none); throws when the
    /// object cannot be read as a collection.
    virtual QString readCollectionId(const QJsonObject &collection);
    /// Full reload of the list.
    virtual void refreshList();
    /// A delta refresh of the list (check, then sync pages).
    virtual void syncList();
    /// Whether the list exists (a screen shows it).
    virtual bool listExists();
    virtual void addCollectionFromSocket(const QJsonObject &collection);
    virtual void updateCollectionFromSocket(const QJsonObject &collection);
    virtual void removeLocal(const QString &collectionId);
    /// The collection open in the detail panel.
    virtual std::optional<QString> selectedCollectionId();
    virtual void clearSelectedCollection();
    virtual void refreshDetail(const QString &collectionId);
    virtual void removeConversationFromDetail(const QString &collectionId,
                                              const QString &conversationId);
    virtual void markCachedConversationInCollection(const QString &collectionId,
                                                    const QString &companyId,
                                                    const QString &conversationId);
    /// Deletes a cached conversation row of a list key (a list type's name or
    /// "collection:" + id).
    virtual void deleteCachedConversation(const QString &companyId, const QString &conversationId,
                                          const QString &listKey);
};

inline const Provider<std::shared_ptr<CollectionSocketTarget>> collectionSocketTargetProvider{
    [](Ref &) { return std::make_shared<CollectionSocketTarget>(); },
    {.name = "collectionSocketTargetProvider"}};

} // namespace tavrin
