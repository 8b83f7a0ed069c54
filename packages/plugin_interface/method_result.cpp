#include "plugin_interface/method_result.h"

namespace tavrin {

void MethodResult::success(const EncodableValue &value)
{
    if (m_answered)
        return;
    m_answered = true;
    answerSuccess(value);
}

void MethodResult::error(const std::string &code, const std::optional<std::string> &message,
                         const EncodableValue &details)
{
    if (m_answered)
        return;
    m_answered = true;
    answerError(code, message, details);
}

void MethodResult::notImplemented()
{
    if (m_answered)
        return;
    m_answered = true;
    answerNotImplemented();
}

} // namespace tavrin
