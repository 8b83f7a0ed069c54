#include "shared/tour/tour_host.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

TourHost::TourHost(QString scope, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
{
    setObjectName(u"tourHost_"_s + m_scope);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(child);
}

TourHost::~TourHost() = default;

bool TourHost::hostsScope(const QWidget *, const QString &)
{
    // Hosts publish no scope: nothing starts a tour, and nothing is remembered.
    return false;
}

QWidget *AppShowcase::wrap(QWidget *control, const QString &scope, const QString &stepId,
                           const AppLocalizations &l10n, const QHash<QString, TourStepKey> &keys)
{
    const std::optional<TourStepText> text = TourCopy::forStep(l10n, stepId);
    if (!text || !keys.contains(stepId))
        return control;
    if (!TourHost::hostsScope(control, scope))
        return control;
    // A highlight component would take the control here; none is ever shown.
    return control;
}

} // namespace tavrin

#include "moc_tour_host.cpp"
