#include "core/config/app_version.h"

#include "core/config/app_version_number.h"

namespace tavrin {

QString appVersion()
{
    return QStringLiteral(TAVRIN_APP_VERSION);
}

} // namespace tavrin
