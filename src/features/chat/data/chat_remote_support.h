#pragma once

#include "core/network/http_response.h"
#include "core/types/result.h"
#include "features/chat/domain/json_tree.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// What the chat's remote data sources share: the failure texts of a transport
// fault, the status sets an operation accepts, and bodies written in the order
// the service documents.

namespace tavrin::chat_remote {

/// The service's own message for a transport fault, else the generic text.
[[nodiscard]] Failure transportFailure(const Failure &failure);
/// A body of the wrong shape: the generic text.
[[nodiscard]] Failure unreadableAnswer();
/// An answer that came after its session ended: dropped, never stored.
[[nodiscard]] Failure sessionEnded();
[[nodiscard]] bool accepted(const HttpResponse &response, std::initializer_list<int> statuses);
/// The answer's JSON, parsed without losing member order or number spelling;
/// nullopt for an empty or malformed body.
[[nodiscard]] std::optional<JsonTree> parseBody(const HttpResponse &response);

/// A 200 answer read by `parse` (HttpResponse → Result<T>); a transport fault,
/// another success status or a body `parse` refuses give the usual failures.
template <class T, class Parse>
[[nodiscard]] Result<T> readOkAnswer(const Result<HttpResponse> &response,
                                     const QString &failureText, Parse parse)
{
    if (const Failure *failure = response.failure())
        return transportFailure(*failure);
    if (response.data()->statusCode != 200)
        return Failure{failureText};
    Result<T> read = parse(*response.data());
    if (!read.data())
        return unreadableAnswer();
    return read;
}

/// An object text with its members in the given order (values are JSON texts).
[[nodiscard]] QByteArray
orderedObject(const std::vector<std::pair<QByteArray, QByteArray>> &members);
[[nodiscard]] QByteArray stringArray(const QStringList &values);
[[nodiscard]] QByteArray flag(bool value);

} // namespace tavrin::chat_remote
