#pragma once

#include <QJsonObject>
#include <QtGlobal>

#include <optional>

namespace tavrin {

/// The company's member counts.
struct MemberSummary {
    qint64 total = 0;
    qint64 pending = 0;
    qint64 active = 0;
    qint64 banned = 0;

    /// Each key an integer, absent or null (0); another type gives nullopt.
    [[nodiscard]] static std::optional<MemberSummary> fromJson(const QJsonObject &json);
    bool operator==(const MemberSummary &) const = default;
};

} // namespace tavrin
