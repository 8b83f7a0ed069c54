#pragma once

#include "features/organization_chart/presentation/department_form_notifier.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace tavrin {

class AnchoredDropdown;

/// The round plus under the selected card. Its menu adds a department below
/// the card, or beside it when the card is not top-level.
class DepartmentAddButton final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDiameter = 28;

    /// `onChosen` opens the form with what was chosen.
    DepartmentAddButton(std::function<void(DepartmentFormArgs)> onChosen,
                        QWidget *parent = nullptr);
    ~DepartmentAddButton() override;

    /// The department the button adds to.
    void setAnchor(QString anchorId, bool anchorIsTopLevel);
    [[nodiscard]] const QString &anchorId() const { return m_anchorId; }
    [[nodiscard]] bool anchorIsTopLevel() const { return m_topLevel; }

    [[nodiscard]] AnchoredDropdown *dropdown() const { return m_dropdown; }
    void openMenu();

private:
    QWidget *buildMenu(std::function<void()> close);

    std::function<void(DepartmentFormArgs)> m_onChosen;
    QString m_anchorId;
    bool m_topLevel = true;
    AnchoredDropdown *m_dropdown;
};

/// The empty organisation: a small picture of three blank cards, the
/// invitation, and "Create First Department" for holders of
/// "create_department".
class OrganizationEmptyState final : public QWidget {
    Q_OBJECT
public:
    OrganizationEmptyState(ProviderContainer &container, std::function<void()> onCreate,
                           QWidget *parent = nullptr);
    ~OrganizationEmptyState() override;

private:
    std::function<void()> m_onCreate;
};

} // namespace tavrin
