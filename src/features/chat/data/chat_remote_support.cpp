/*
 * Sorts the service's answers into parsed JSON or failures, and writes request bodies as raw JSON
 * text. Bodies are put together from text pieces because QJsonObject sorts its keys and would lose
 * the order given by the caller.
 */
#include "features/chat/data/chat_remote_support.h"

#include "core/network/exception_handler.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tavrin::chat_remote {

Failure transportFailure(const Failure &failure)
{
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

Failure unreadableAnswer()
{
    // The empty Failure brings no message from the service, which leaves the handler its generic
    // text.
    return Failure{ExceptionHandler::handleException(Failure{})};
}

Failure sessionEnded()
{
    return Failure{u"The session ended"_s};
}

bool accepted(const HttpResponse &response, std::initializer_list<int> statuses)
{
    for (const int status : statuses) {
        if (response.statusCode == status)
            return true;
    }
    return false;
}

std::optional<JsonTree> parseBody(const HttpResponse &response)
{
    if (response.rawBody.trimmed().isEmpty())
        return std::nullopt;
    return JsonTree::parse(response.rawBody);
}

QByteArray orderedObject(const std::vector<std::pair<QByteArray, QByteArray>> &members)
{
    // When the members cannot be set, the result is a bare {} with none of them in it, not a
    // partly filled object.
    return json_text::setMembers(QByteArrayLiteral("{}"), members)
        .value_or(QByteArrayLiteral("{}"));
}

QByteArray stringArray(const QStringList &values)
{
    std::vector<QByteArray> elements;
    elements.reserve(values.size());
    for (const QString &value : values)
        elements.push_back(json_text::quoted(value));
    return json_text::array(elements);
}

QByteArray flag(bool value)
{
    // The service reads its flags as the integers 1 and 0.
    return value ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

} // namespace tavrin::chat_remote
