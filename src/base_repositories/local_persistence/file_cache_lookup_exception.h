#pragma once

#include "core/types/failure.h"

#include <QString>

namespace tavrin {

/// Why a cached file could not be had; the error of `cachedFileProvider`.
class FileCacheLookupException final : public FailureCause {
public:
    explicit FileCacheLookupException(QString message)
        : m_message(std::move(message))
    {
    }
    ~FileCacheLookupException() override;

    [[nodiscard]] const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tavrin
