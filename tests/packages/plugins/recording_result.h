#pragma once

#include "plugin_interface/method_response.h"
#include "plugin_interface/method_result.h"

#include <memory>
#include <vector>

namespace tavrin::test {

/// A result object that records every answer it is given.
class RecordingResult final : public MethodResult {
public:
    explicit RecordingResult(std::shared_ptr<std::vector<MethodResponse>> answers)
        : m_answers(std::move(answers))
    {
    }

protected:
    void answerSuccess(const EncodableValue &value) override
    {
        m_answers->push_back(MethodResponse::success(value));
    }
    void answerError(const std::string &code, const std::optional<std::string> &message,
                     const EncodableValue &details) override
    {
        m_answers->push_back(MethodResponse::error(code, message, details));
    }
    void answerNotImplemented() override { m_answers->push_back(MethodResponse::notImplemented()); }

private:
    std::shared_ptr<std::vector<MethodResponse>> m_answers;
};

/// Calls `plugin.handleMethodCall` once and returns the one answer it gave
/// (not implemented, and a failed expectation, when it gave none or several).
template <class P>
MethodResponse answerOf(P &plugin, const char *method,
                        const EncodableValue &arguments = EncodableValue())
{
    auto answers = std::make_shared<std::vector<MethodResponse>>();
    plugin.handleMethodCall(MethodCall{method, arguments},
                            std::make_unique<RecordingResult>(answers));
    EXPECT_EQ(answers->size(), 1u) << method;
    return answers->size() == 1 ? answers->front() : MethodResponse::notImplemented();
}

} // namespace tavrin::test
