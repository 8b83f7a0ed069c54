#pragma once

#include "shared/states/view_binding.h"

#include <QWidget>

namespace tavrin {

class CommonSearchField;
class CommonSelectDropdown;
class CompanyMemberTypeAhead;
class ProviderContainer;

/// The filter's side sheet: free text, one "Project Name" keyword and the
/// people. The fields edit the draft only; "Search" applies it and closes,
/// "Reset" empties both the draft and the applied filter. Opening it copies
/// the applied filter into the draft.
class MeetingMinuteFilterSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesktopWidth = 400;

    MeetingMinuteFilterSheet(ProviderContainer &container, QWidget *parent = nullptr);
    ~MeetingMinuteFilterSheet() override;

    [[nodiscard]] CommonSearchField *searchField() const { return m_search; }
    [[nodiscard]] CommonSelectDropdown *projectField() const { return m_project; }
    [[nodiscard]] CompanyMemberTypeAhead *peopleField() const { return m_people; }
    void apply();
    void reset();

private:
    void render();

    ProviderContainer &m_container;
    CommonSearchField *m_search;
    CommonSelectDropdown *m_project;
    CompanyMemberTypeAhead *m_people;
    ViewBinding m_binding;
};

} // namespace tavrin
