#pragma once

#include "core/state/subscription.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QStackedWidget;
QT_END_NAMESPACE

namespace tavrin {

class CommonSearchField;
class ProviderContainer;
class TabController;

/// The people of one conversation: a search and four tabs (members, adding,
/// removed, pending). The search state of the slug lives as long as the sheet.
class MembersSideSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesktopWidth = 420;

    MembersSideSheet(ProviderContainer &container, QString slug, bool isExternalEnabled,
                     QWidget *parent = nullptr);
    ~MembersSideSheet() override;

    [[nodiscard]] TabController *tabs() const { return m_tabs; }
    [[nodiscard]] CommonSearchField *search() const { return m_search; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProviderContainer &m_container;
    QString m_slug;
    TabController *m_tabs;
    CommonSearchField *m_search = nullptr;
    QStackedWidget *m_pages = nullptr;
    Subscription m_searchKeep;
};

/// Opens the sheet on the right (420 wide, the window's width on a narrow
/// window); completes when it closes.
[[nodiscard]] QCoro::Task<> showMembersSideSheet(ProviderContainer &container, QWidget *context,
                                                 QString slug, bool isExternalEnabled);

} // namespace tavrin
