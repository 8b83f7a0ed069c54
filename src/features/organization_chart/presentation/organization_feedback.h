#pragma once

#include "features/organization_chart/domain/organization_notifier.h"

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// Tells the user how a change ended when it did not simply succeed: an
/// error toast for a refused change or staff the service did not take, and
/// for a chart that could not be read again (the page also offers a retry).
void reportOrganizationChange(const QWidget *context, const OrganizationChangeResult &result);

} // namespace tavrin
