#include "features/auth/domain/auth_identifier.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QString otpTypeWireName(OtpType type)
{
    switch (type) {
    case OtpType::login: return u"login"_s;
    case OtpType::registration: return u"register"_s;
    }
    return u"login"_s;
}

QJsonObject AuthIdentifier::wireFields() const
{
    return QJsonObject{{kind, value}};
}

QString AuthIdentifier::redacted() const
{
    if (value.isEmpty())
        return u"(empty)"_s;
    if (kind == u"email"_s) {
        const qsizetype at = value.indexOf(u'@');
        if (at > 0)
            return value.left(1) + u"***"_s + value.mid(at);
    } else if (value.size() > 3) {
        return u"***"_s + value.right(3);
    }
    return u"***"_s;
}

} // namespace tavrin
