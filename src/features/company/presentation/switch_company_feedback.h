#pragma once

#include "features/auth/domain/company.h"

#include <QCoroTask>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// The one way screens switch company: nothing for the current company;
/// otherwise a blocking progress on the root navigator while the switch
/// runs. A success rebuilds the session container (which closes the
/// progress with every route); a failure closes it and shows the failure as
/// an error toast. True when a switch succeeded. `container` must outlive
/// the task or the task must be awaited no longer than the caller lives.
[[nodiscard]] QCoro::Task<bool> switchCompanyWithFeedback(ProviderContainer &container,
                                                          Company company, QWidget *context);

} // namespace tavrin
