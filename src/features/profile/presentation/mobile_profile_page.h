#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class ProfileInfoRow;
class ProviderContainer;

/// The Profile tab: the profile as the service has it (the session's user
/// while it loads), its details and the account's actions. Refreshes with the
/// profile: after an edit, a device removal or the service's profile event.
class MobileProfilePage final : public QWidget {
    Q_OBJECT
public:
    explicit MobileProfilePage(ProviderContainer &container, QWidget *parent = nullptr);
    ~MobileProfilePage() override;

    [[nodiscard]] QString shownName() const;

private:
    void render();

    ProviderContainer &m_container;
    QWidget *m_avatarSlot;
    QWidget *m_avatar = nullptr;
    QLabel *m_name;
    QLabel *m_email;
    ProfileInfoRow *m_rows[4];
    ProfileInfoRow *m_stats[3];
    Subscription m_sub;
    ViewBinding m_texts;
};

} // namespace tavrin
