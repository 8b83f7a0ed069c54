/*
 * Keeps the catalogue in effect as a pointer on a scope object and finds that scope by walking up
 * QObject parents from a context. AppLocalizations::find and of use the same walk. A language
 * change goes from setLanguageCode through setLocalizations to the signal, which reruns the
 * callbacks registered with bind.
 */
#include "l10n/localization_scope.h"

#include "l10n/app_localizations.h"

#include <QCoreApplication>

namespace tavrin {

namespace {

LocalizationScope *scopeHostedBy(const QObject *host)
{
    // Direct children only: a deep search from an ancestor could return a scope that belongs to a
    // sibling branch.
    return host->findChild<LocalizationScope *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

LocalizationScope::LocalizationScope(QObject *host)
    : LocalizationScope(host, AppLocalizations::forLanguageCode(u"en"))
{
}

LocalizationScope::LocalizationScope(QObject *host, const AppLocalizations &initial)
    : QObject(host)
    , m_localizations(&initial)
{
}

LocalizationScope::~LocalizationScope() = default;

void LocalizationScope::setLocalizations(const AppLocalizations &localizations)
{
    if (&localizations == m_localizations)
        return;
    // Stored before the signal, because bound callbacks read localizations() while it is being
    // emitted.
    m_localizations = &localizations;
    emit localizationsChanged();
}

void LocalizationScope::setLanguageCode(QStringView code)
{
    setLocalizations(AppLocalizations::forLanguageCode(code));
}

void LocalizationScope::bind(QObject *receiver, std::function<void(const AppLocalizations &)> apply)
{
    apply(localizations());
    // The receiver is the connection's context object, so its destruction ends the calls.
    connect(this, &LocalizationScope::localizationsChanged, receiver,
            [this, apply = std::move(apply)] { apply(localizations()); });
}

LocalizationScope *LocalizationScope::of(const QObject *context)
{
    for (const QObject *object = context; object != nullptr; object = object->parent()) {
        if (LocalizationScope *scope = scopeHostedBy(object))
            return scope;
    }
    // A parent chain need not end at the application, so its scope is looked up separately.
    if (const QCoreApplication *app = QCoreApplication::instance())
        return scopeHostedBy(app);
    return nullptr;
}

const AppLocalizations *AppLocalizations::find(const QObject *context)
{
    const LocalizationScope *scope = LocalizationScope::of(context);
    return scope != nullptr ? &scope->localizations() : nullptr;
}

const AppLocalizations &AppLocalizations::of(const QObject *context)
{
    const AppLocalizations *found = find(context);
    return found != nullptr ? *found : forLanguageCode(u"en");
}

} // namespace tavrin

#include "moc_localization_scope.cpp"
