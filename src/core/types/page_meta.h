#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QtGlobal>

#include <optional>

namespace tavrin {

/// The paging record of one list response.
struct PageMeta {
    qint64 currentPage = 1;
    qint64 lastPage = 1;
    qint64 perPage = 0;
    qint64 total = 0;
    /// Whether the response's next-page link is present; unset when the
    /// response gives a last page number or no link information at all.
    std::optional<bool> hasNextLink;

    /// Reads the paging record of `body`, falling back to what the caller asked
    /// for (`pageSize`, `page`) and received (`rowCount`). With `probeNextPage`,
    /// a full page without a last page number suggests one more page.
    [[nodiscard]] static PageMeta from(const QJsonValue &body, qint64 pageSize, qint64 page,
                                       qint64 rowCount, bool probeNextPage = false);

    /// Whether a further page exists: the next link when known, else
    /// currentPage < lastPage.
    [[nodiscard]] bool hasMorePages() const;

    [[nodiscard]] static std::optional<bool> _readNextLink(const QJsonValue &body,
                                                           const QJsonObject &meta);
    [[nodiscard]] static std::optional<QJsonObject> _asMap(const QJsonValue &value);

    /// An integer as is, another number truncated toward zero, a string holding
    /// an integer parsed; anything else (or out of range) gives nullopt.
    [[nodiscard]] static std::optional<qint64> _readInt(const QJsonValue &value);

    bool operator==(const PageMeta &) const = default;
};

} // namespace tavrin
