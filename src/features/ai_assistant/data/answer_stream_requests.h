#pragma once

#include "features/ai_assistant/data/ask_sse_parser.h"
#include "features/ai_assistant/data/llm_sse_parser.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrin {
class BaseAPIRepo;
} // namespace tavrin

namespace tavrin::ai_assistant {

/// A question to the built-in assistant as it is posted.
struct AskQuestion {
    QString slug;
    /// The question's message type name ("text", "image"...).
    QString type;
    QString message;
    QStringList uploadIds;
    /// The chosen scan areas; empty: sent without.
    QStringList askTypes;
};

/// A question to an outside provider as it is posted.
struct LlmQuestion {
    QString llmConfigId;
    QString prompt;
    std::optional<QString> model;
    std::optional<QString> sessionId;
    QStringList uploadIds;
};

/// The two answer streams, posted on the shared client. Both are lazy: nothing
/// is sent until the first next().
class AnswerStreamRequests final {
public:
    explicit AnswerStreamRequests(std::shared_ptr<BaseAPIRepo> api);

    /// POST "/message/ask". An empty slug fails at once without sending.
    [[nodiscard]] std::shared_ptr<AskAnswerStream> ask(AskQuestion question) const;
    /// POST "/llm/ask".
    [[nodiscard]] std::shared_ptr<LlmAnswerStream> askLlm(LlmQuestion question) const;

private:
    std::shared_ptr<BaseAPIRepo> m_api;
};

} // namespace tavrin::ai_assistant
