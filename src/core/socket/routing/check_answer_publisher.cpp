/*
 * Filters one check answer at a time: a payload has to unwrap, not be an echo and yield a readable
 * result before it is published. Each rejection returns early, so the generation counts published
 * answers only.
 */
#include "core/socket/routing/check_answer_publisher.h"

#include "core/logging/dev_log.h"
#include "core/socket/logging.h"
#include "core/socket/socket_payload.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString optionalBoolText(std::optional<bool> value)
{
    // Keeps an absent gate field apart from false in the log line.
    if (!value)
        return u"null"_s;
    return *value ? u"true"_s : u"false"_s;
}

} // namespace

CheckAnswerPublisher::CheckAnswerPublisher(Texts texts,
                                           std::function<void(SocketCheckAnswer)> publish)
    : m_texts(std::move(texts))
    , m_publish(std::move(publish))
{
}

void CheckAnswerPublisher::operator()(const QJsonValue &payload)
{
    const std::optional<QJsonObject> answer = unwrapSocketData(payload);
    if (!answer)
        return;
    if (isCheckEcho(*answer)) {
        devLog(lcSocketCheck(), m_texts.component, m_texts.echoLine);
        return;
    }
    const std::optional<SocketCheckResult> result = readSocketCheckResult(*answer);
    if (!result) {
        devWarn(lcSocketCheck(), m_texts.component, m_texts.malformedLine);
        return;
    }
    devLog(lcSocketCheck(), m_texts.component,
           m_texts.event + u" result: needToSync="_s + optionalBoolText(result->needToSync) +
               u" reset="_s + optionalBoolText(result->reset));
    // Incremented before publishing, so the first answer carries 1 and 0 means nothing was
    // published; two identical answers become generations 1 and 2 and compare unequal.
    ++m_generation;
    m_publish(SocketCheckAnswer{m_generation, *result});
}

} // namespace tavrin
