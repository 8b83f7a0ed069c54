#pragma once

#include "core/types/page_meta.h"
#include "core/types/result.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin {

/// A company keyword as administered: its name and related words.
struct AiMention {
    QString id;
    QString name;
    QStringList relatedWords;

    /// "relative_words" must be a list or null; anything else fails.
    [[nodiscard]] static Result<AiMention> fromJson(const QJsonObject &object);
    bool operator==(const AiMention &) const = default;
};

/// One page of the administered keywords.
struct KeywordPage {
    QList<AiMention> keywords;
    PageMeta meta;

    [[nodiscard]] bool hasMore() const { return meta.hasMorePages(); }
};

} // namespace tavrin
