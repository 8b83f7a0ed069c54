#pragma once

#include "shared/member_picker/company_member.h"

#include <QStringList>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonSearchField;
class CompanyMemberTypeAhead;
class ProviderContainer;

/// The content of the member picker's menu: the roster's loading, error or
/// list view. Rebuilt by the picker whenever the roster, the query or the
/// selection changes; the search field itself stays (and keeps its focus).
class MemberPickerMenu final : public QWidget {
    Q_OBJECT
public:
    MemberPickerMenu(ProviderContainer &container, CompanyMemberTypeAhead &picker,
                     QWidget *parent = nullptr);
    ~MemberPickerMenu() override;

    void render();

    /// The search field, or nullptr while there is no roster to search.
    [[nodiscard]] CommonSearchField *searchField() const { return m_search; }
    /// Ids of the member rows shown, in order.
    [[nodiscard]] QStringList shownIds() const { return m_shownIds; }
    [[nodiscard]] bool showsSelectAll() const { return m_selectAll != nullptr; }
    [[nodiscard]] bool selectAllChecked() const { return m_selectAllChecked; }
    [[nodiscard]] bool showsNoMembers() const { return m_noMembers; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void renderList(const QList<CompanyMember> &members);

    ProviderContainer &m_container;
    CompanyMemberTypeAhead &m_picker;
    QVBoxLayout *m_column;
    CommonSearchField *m_search = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_selectAll = nullptr;
    bool m_selectAllChecked = false;
    bool m_noMembers = false;
    QStringList m_shownIds;
};

} // namespace tavrin
