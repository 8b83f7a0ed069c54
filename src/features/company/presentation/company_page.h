#pragma once

#include "shared/states/view_binding.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

QT_BEGIN_NAMESPACE
class QLabel;
class QStackedWidget;
class QToolButton;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class CommonOutlinedButton;
class CommonSvg;
class CommonTextField;
class ProviderContainer;

/// Where a signed-in user creates a company. As the root page (`isRoot`) it
/// has no back control and is left by creating a company, being added to
/// one or signing out; pushed, it has a back control and closes itself after
/// a creation. While shown it keeps the user's new-company notices coming.
class CompanyPage final : public QWidget {
    Q_OBJECT
public:
    CompanyPage(ProviderContainer &container, bool isRoot, QWidget *parent = nullptr);
    ~CompanyPage() override;

    [[nodiscard]] bool isRoot() const { return m_isRoot; }
    [[nodiscard]] bool showsForm() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void showForm(bool shown);
    void refreshConfirm();
    [[nodiscard]] QCoro::Task<> create();

    ProviderContainer &m_container;
    bool m_isRoot;
    QLabel *m_title;
    QStackedWidget *m_modes;
    CommonButton *m_createChoice;
    CommonOutlinedButton *m_signOut;
    QLabel *m_nameLabel;
    CommonTextField *m_name;
    CommonButton *m_confirm;
    QToolButton *m_back;
    QToolButton *m_formBack;
    CommonSvg *m_logo = nullptr;
    ViewBinding m_binding;
};

} // namespace tavrin
