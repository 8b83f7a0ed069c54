#pragma once

#include "features/notification/domain/notification_item.h"
#include "shared/states/view_binding.h"

#include <QUrl>
#include <QWidget>

#include <QCoroTask>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class ProviderContainer;

/// The welcome text of an invitation from another company into a
/// conversation or a direct chat, and the one button that opens its link.
/// The link comes from outside: only https opens, the service's own origin at
/// once and any other host after the user agreed; nothing else ever opens.
class ExternalInvitationSheet final : public QWidget {
    Q_OBJECT
public:
    ExternalInvitationSheet(NotificationItem item, QUrl serviceOrigin, QWidget *parent = nullptr);
    ~ExternalInvitationSheet() override;

    /// As a right side sheet 35 % wide on desktop, else a bottom sheet 55 %
    /// high; returns at once.
    static void show(ProviderContainer &container, QWidget *context, NotificationItem item);

    /// The join button's action (public for tests).
    [[nodiscard]] QCoro::Task<> openInvitationLink();

private:
    void render();

    NotificationItem m_item;
    QUrl m_serviceOrigin;
    QLabel *m_welcome;
    QLabel *m_invitation;
    QLabel *m_fallback;
    CommonButton *m_join = nullptr;
    ViewBinding m_binding;
};

} // namespace tavrin
