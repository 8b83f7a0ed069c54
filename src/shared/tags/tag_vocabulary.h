#pragma once

#include "core/state/provider_container.h"
#include "core/state/subscription.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

/// One tag of a feature's vocabulary.
struct Tag {
    QString id;
    QString name;

    bool operator==(const Tag &) const = default;
};

/// What a tag creation gives back: the tag, or the reason it was refused.
struct TagCreateResult {
    std::optional<Tag> tag;
    std::optional<QString> error;
};

/// Binds the tag picker to one feature: where its tags come from and how a
/// new one is made. A value; copy freely.
struct TagVocabulary {
    using Reader = std::function<QList<Tag>(ProviderContainer &)>;
    using Listener =
        std::function<Subscription(ProviderContainer &, std::function<void(const QList<Tag> &)>)>;
    using Creator = std::function<QCoro::Task<TagCreateResult>(ProviderContainer &, QString)>;

    Reader read;
    Listener listen;
    /// Takes the name as typed (trimmed); refusing it is the feature's work.
    Creator create;

    /// A vocabulary over a provider whose value is the list of tags.
    template <class P>
    [[nodiscard]] static TagVocabulary fromProvider(const P &provider, Creator create)
    {
        TagVocabulary v;
        v.read = [&provider](ProviderContainer &c) -> QList<Tag> { return c.read(provider); };
        v.listen = [&provider](ProviderContainer &c,
                               std::function<void(const QList<Tag> &)> callback) {
            return c.listen(provider, [callback = std::move(callback)](const QList<Tag> &tags) {
                callback(tags);
            });
        };
        v.create = std::move(create);
        return v;
    }
};

/// The tags whose name contains the query (case ignored), in order; all of
/// them for an empty query.
[[nodiscard]] QList<Tag> visibleTags(const QList<Tag> &tags, const QString &query);
/// Whether the query can become a new tag: not empty and equal (case
/// ignored) to no tag's name.
[[nodiscard]] bool canCreateTag(const QList<Tag> &tags, const QString &query);

} // namespace tavrin
