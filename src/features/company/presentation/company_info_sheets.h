#pragma once

#include "core/state/subscription.h"
#include "features/auth/domain/company.h"

#include <QWidget>

#include <QCoroTask>

#include <functional>

namespace tavrin {

class CommonButton;
class CommonTextField;
class ProviderContainer;

/// A company's logo, name, member count, owner and the user's role in it;
/// "Edit" for roles that may edit companies.
class CompanyInfoSideSheet final : public QWidget {
    Q_OBJECT
public:
    CompanyInfoSideSheet(ProviderContainer &container, Company company,
                         std::function<void()> onEdit, QWidget *parent = nullptr);
    ~CompanyInfoSideSheet() override;

    void setOnEdit(std::function<void()> onEdit) { m_onEdit = std::move(onEdit); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_onEdit;
};

/// Renames a company; the owner's e-mail and the role are shown read-only.
class CompanyEditSideSheet final : public QWidget {
    Q_OBJECT
public:
    CompanyEditSideSheet(ProviderContainer &container, Company company, QWidget *parent = nullptr);
    ~CompanyEditSideSheet() override;

    /// Opens the sheet 400 wide from the right; completes when it closes.
    [[nodiscard]] static QCoro::Task<> open(ProviderContainer &container, QWidget *context,
                                            Company company);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> handleUpdate();

    ProviderContainer &m_container;
    Company m_company;
    CommonTextField *m_name;
    CommonButton *m_update;
    Subscription m_stateSub;
};

/// The information sheet from the right; its "Edit" closes it and opens the
/// edit sheet for the same company.
[[nodiscard]] QCoro::Task<> showCompanyInfoSideSheet(ProviderContainer &container, QWidget *context,
                                                     Company company);

} // namespace tavrin
