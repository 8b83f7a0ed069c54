#pragma once

#include "plugin_interface/encodable_value.h"

#include <optional>
#include <string>

namespace tavrin {

/// The single answer to one method call. The first answer wins; later ones are
/// ignored, so a handler can never answer twice.
class MethodResult {
public:
    MethodResult() = default;
    MethodResult(const MethodResult &) = delete;
    MethodResult &operator=(const MethodResult &) = delete;
    virtual ~MethodResult() = default;

    void success(const EncodableValue &value = EncodableValue());
    void error(const std::string &code, const std::optional<std::string> &message = std::nullopt,
               const EncodableValue &details = EncodableValue());
    void notImplemented();

    bool answered() const { return m_answered; }

protected:
    virtual void answerSuccess(const EncodableValue &value) = 0;
    virtual void answerError(const std::string &code, const std::optional<std::string> &message,
                             const EncodableValue &details) = 0;
    virtual void answerNotImplemented() = 0;

private:
    bool m_answered = false;
};

} // namespace tavrin
