/*
 * Carries a failure's message as an exception and recognises messages that mean denied access.
 */
#include "core/types/api_message_exception.h"

using namespace Qt::StringLiterals;

namespace tavrin {

// m_what is built from m_message, since `message` has been moved from. Keeping the UTF-8 bytes as
// a member lets what() return a pointer that lives as long as the exception.
ApiMessageException::ApiMessageException(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

ApiMessageException::~ApiMessageException() = default;

ApiMessageException ApiMessageException::fromFailure(const Failure &failure)
{
    return ApiMessageException(failure.message);
}

bool ApiMessageException::isDeniedMessage(QStringView message)
{
    return message.startsWith(u"permission_denied") || message.startsWith(u"unauthorized") ||
           message == u"forbidden";
}

const char *ApiMessageException::what() const noexcept
{
    return m_what.constData();
}

} // namespace tavrin
