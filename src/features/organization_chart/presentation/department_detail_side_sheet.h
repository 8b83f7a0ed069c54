#pragma once

#include "shared/states/view_binding.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// One department read-only: level, name and path, counts, the "Share
/// Information" flag and its members with photos. Follows the organisation
/// list live; empty once the department is gone.
class DepartmentDetailSideSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesktopWidth = 440;

    DepartmentDetailSideSheet(ProviderContainer &container, QString departmentId,
                              QWidget *parent = nullptr);
    ~DepartmentDetailSideSheet() override;

    /// From the right, 440 wide, on a desktop-size window; a bottom sheet
    /// otherwise. Completes when it closes.
    [[nodiscard]] static QCoro::Task<> open(QWidget *context, ProviderContainer &container,
                                            QString departmentId);

    /// The names of the member rows shown ("?" for an unknown member).
    [[nodiscard]] QStringList memberNames() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void renderMembers();

    ProviderContainer &m_container;
    QString m_departmentId;
    QWidget *m_content;
    QVBoxLayout *m_layout;
    QVBoxLayout *m_members = nullptr;
    QStringList m_memberNames;
    ViewBinding m_binding;
};

} // namespace tavrin
