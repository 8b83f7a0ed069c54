#pragma once

#include <QJsonObject>
#include <QString>

namespace tavrin {

/// The error reporter's user scope as the session sets it. Implementations
/// catch and log their own failures; the default does nothing.
class ErrorReportScope {
public:
    ErrorReportScope() = default;
    ErrorReportScope(const ErrorReportScope &) = delete;
    ErrorReportScope &operator=(const ErrorReportScope &) = delete;
    virtual ~ErrorReportScope();

    virtual void setUser(const QString &id, const QString &userName, const QString &email);
    virtual void clearUser();
    virtual void setTag(const QString &key, const QString &value);
    virtual void removeTag(const QString &key);
    virtual void setStructuredTag(const QString &key, const QJsonObject &value);
    virtual void removeStructuredTag(const QString &key);
};

} // namespace tavrin
