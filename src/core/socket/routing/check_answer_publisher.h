#pragma once

#include "core/socket/socket_check_result.h"

#include <QJsonValue>
#include <QString>

#include <functional>

namespace tavrin {

/// The handler of one list's check answer on the user's channel: unwraps the
/// payload, drops the echo of our own whisper, reads the gate fields and
/// publishes (generation, result); the generation grows by one per answer so
/// that equal answers are still applied. Bad answers are logged and dropped.
class CheckAnswerPublisher final {
public:
    struct Texts {
        QString component;     ///< "NoteSocket"
        QString event;         ///< "client-note-check"
        QString echoLine;      ///< logged for an echo
        QString malformedLine; ///< logged for an unreadable answer
    };

    CheckAnswerPublisher(Texts texts, std::function<void(SocketCheckAnswer)> publish);

    void operator()(const QJsonValue &payload);

    [[nodiscard]] quint64 generation() const { return m_generation; }

private:
    Texts m_texts;
    std::function<void(SocketCheckAnswer)> m_publish;
    quint64 m_generation = 0;
};

} // namespace tavrin
