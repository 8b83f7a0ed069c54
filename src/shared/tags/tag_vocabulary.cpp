/*
 * Filters tags by substring but tests for a new name by whole-name comparison, so "wor" can list
 * "Work" and still count as a tag that may be created.
 */
#include "shared/tags/tag_vocabulary.h"

namespace tavrin {

QList<Tag> visibleTags(const QList<Tag> &tags, const QString &query)
{
    if (query.isEmpty())
        return tags;
    QList<Tag> shown;
    for (const Tag &tag : tags)
        if (tag.name.contains(query, Qt::CaseInsensitive))
            shown.append(tag);
    return shown;
}

bool canCreateTag(const QList<Tag> &tags, const QString &query)
{
    if (query.isEmpty())
        return false;
    for (const Tag &tag : tags)
        if (tag.name.compare(query, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

} // namespace tavrin
