#pragma once

#include "core/types/failure.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <exception>

namespace tavrin {

/// A failure's message rethrown as an exception, where a loader must throw
/// (the view then shows the message). Also usable as a Failure's cause.
class ApiMessageException final
    : public std::exception
    , public FailureCause {
public:
    explicit ApiMessageException(QString message);
    ~ApiMessageException() override;

    [[nodiscard]] static ApiMessageException fromFailure(const Failure &failure);

    [[nodiscard]] const QString &message() const { return m_message; }

    /// isDeniedMessage of this exception's own message.
    [[nodiscard]] bool isPermissionDenied() const { return isDeniedMessage(m_message); }

    /// True when the message starts with "permission_denied" or "unauthorized",
    /// or is exactly "forbidden" (case-sensitive).
    [[nodiscard]] static bool isDeniedMessage(QStringView message);

    [[nodiscard]] const char *what() const noexcept override;

private:
    QString m_message;
    QByteArray m_what;
};

} // namespace tavrin
