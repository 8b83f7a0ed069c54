#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

QT_BEGIN_NAMESPACE
class QToolButton;
QT_END_NAMESPACE

namespace tavrin {

class AppLoadingIndicator;
class ProviderContainer;
struct GoogleCalendarState;

/// Confirms removing the Google Calendar link; closes itself with a success
/// toast once the link is gone, and shows a failure once as a toast.
class GoogleCalendarDisconnectSheet final : public QWidget {
    Q_OBJECT
public:
    explicit GoogleCalendarDisconnectSheet(ProviderContainer &container, QWidget *parent = nullptr);
    ~GoogleCalendarDisconnectSheet() override;

private:
    void onState(const GoogleCalendarState &state);

    ProviderContainer &m_container;
    QToolButton *m_disconnect;
    AppLoadingIndicator *m_spinner;
    bool m_wasConnected = false;
    Subscription m_state;
    ViewBinding m_binding;
};

/// Opens the sheet, 420 wide at the right on a desktop-size window and a
/// bottom sheet of a third of the height otherwise; completes when it closes.
[[nodiscard]] QCoro::Task<> showGoogleCalendarDisconnectSheet(ProviderContainer &container,
                                                              QWidget *context);

} // namespace tavrin
