/*
 * Fills a select field from the role list provider and keeps the chosen name in step with it.
 * Provider states arrive in render, which replaces the options and the loading flag and tracks
 * errors. A user's choice travels the other way, through the select's onChanged to the caller.
 */
#include "shared/menus/system_role_dropdown.h"

#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/kit_texts.h"
#include "shared/feedback/app_toast.h"
#include "shared/menus/common_select_dropdown.h"

#include <QJsonValue>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

SystemRoleDropdown::SystemRoleDropdown(ProviderContainer &container, Options options,
                                       QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_selectedName(m_options.selectedName)
{
    setObjectName(u"systemRoleDropdown"_s);
    CommonSelectDropdown::Options so;
    so.selectedLabel = m_selectedName;
    so.width = m_options.width;
    so.borderWidth = 0.6;
    // The name is stored first, so a caller that reads selectedName() inside its callback already
    // sees the new role.
    so.onChanged = [this](const CommonSelectOption &option) {
        setSelectedName(option.label);
        if (m_options.onChanged)
            m_options.onChanged(option.value);
    };
    m_select = new CommonSelectDropdown(so, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_select);
    bindKitTexts(
        this, [this](const AppLocalizations &l10n) { m_select->setHint(l10n.pickersRoleHint()); });
    // Subscribed last because render uses m_select, which must exist before the first state is
    // delivered.
    m_roles = container.listen(
        systemRoleListProvider,
        [this](const AsyncValue<QList<SystemRoleType>> &roles) { render(roles); },
        FireImmediately::Yes);
}

SystemRoleDropdown::~SystemRoleDropdown() = default;

// Does not run onChanged, so a role set by the caller is not reported back to it.
void SystemRoleDropdown::setSelectedName(const QString &name)
{
    m_selectedName = name;
    m_select->setSelectedLabel(name);
}

void SystemRoleDropdown::render(const AsyncValue<QList<SystemRoleType>> &roles)
{
    QList<CommonSelectOption> options;
    // With no value the options stay empty, which clears the rows of an earlier list.
    if (const QList<SystemRoleType> *list = roles.value()) {
        for (const SystemRoleType &role : *list)
            options.append({role.key, role.name, {}});
    }
    m_select->setOptions(std::move(options));
    m_select->setLoading(roles.isLoading());
    // An error still held during a reload does not count. A failure, a reload and a second failure
    // take m_wasError through true, false and true, so the second failure shows its own toast.
    const bool isError = roles.hasError() && !roles.isLoading();
    if (isError && !m_wasError) {
        const AppLocalizations &l10n = AppLocalizations::of(this);
        const Failure *failure = roles.failure();
        AppToast::Options toast;
        toast.isError = true;
        AppToast::show(
            AppLocalizationsExt::resolve_error(l10n, failure ? failure->exception.get() : nullptr,
                                               l10n.pickersFailedToLoad()),
            toast);
    }
    m_wasError = isError;
}

} // namespace tavrin

#include "moc_system_role_dropdown.cpp"
