#pragma once

#include "core/state/subscription.h"
#include "features/roles/domain/role_list_item.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QStackedWidget;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// The system type as the desktop list shows it: "-" for none or empty, a
/// built-in type's name, else the text with its first letter upper-cased.
[[nodiscard]] QString roleSystemTypeLabel(const std::optional<QString> &systemType);
/// The same on the mobile cards, where an empty type stays empty.
[[nodiscard]] QString roleSystemTypeMobileLabel(const std::optional<QString> &systemType);

/// The company's roles: a table on a desktop-size window, cards otherwise,
/// with "Create Role" and each role's edit action behind their permissions.
/// `mobile` gives the full page with its own app bar and a bottom "Create
/// Role" button.
class RoleAndPermissionListPage final : public QWidget {
    Q_OBJECT
public:
    enum class Form : quint8 { desktop, mobile };

    RoleAndPermissionListPage(ProviderContainer &container, Form form, QWidget *parent = nullptr);
    ~RoleAndPermissionListPage() override;

    /// Opens the role form: create without a role id, else edit that role.
    void openForm(std::optional<QString> roleId);
    /// Table (true) or cards now.
    [[nodiscard]] bool showsTable() const { return m_table; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    /// Table or cards follow the window's size, whichever resize arrives first.
    void followWindowSize();
    QWidget *buildRoles(const QList<RoleListItem> &roles);
    QWidget *buildTable(const QList<RoleListItem> &roles);
    QWidget *buildCards(const QList<RoleListItem> &roles);
    QWidget *panel(const QString &icon, const QString &title, const QString &message, bool error);

    ProviderContainer &m_container;
    Form m_form;
    QStackedWidget *m_stack;
    bool m_table = false;
    QPointer<QWidget> m_watchedWindow;
    std::vector<Subscription> m_subs;
};

} // namespace tavrin
