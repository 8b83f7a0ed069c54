/*
 * Checks incoming link text with parseAppLink and passes accepted links on as a signal.
 */
#include "app/services/app_link_source.h"

#include "app/services/logging.h"
#include "core/logging/dev_log.h"

using namespace Qt::StringLiterals;

namespace tavrin {

AppLinkSource::AppLinkSource(QObject *parent)
    : QObject(parent)
{
}

AppLinkSource::~AppLinkSource() = default;

bool AppLinkSource::deliver(QStringView text)
{
    const std::optional<AppLink> link = parseAppLink(text);
    if (!link) {
        // The text came from outside: say only that it was refused.
        devWarn(lcAppLinks(), u"DeepLink", u"ignored a link that is not one of the app's"_s);
        return false;
    }
    // The result reports that the link was accepted and emitted, not that a listener was
    // connected.
    emit linkReceived(*link);
    return true;
}

AppLinkSource &appLinkSource()
{
    // Built on the first call and without a parent, so no other QObject deletes it.
    static AppLinkSource source;
    return source;
}

} // namespace tavrin

#include "moc_app_link_source.cpp"
