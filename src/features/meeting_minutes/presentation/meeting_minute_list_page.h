#pragma once

#include "features/meeting_minutes/domain/meeting_minute.h"
#include "shared/states/view_binding.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrin {

class CommonButton;
class MeetingMinuteDetailPanel;
class ProviderContainer;

/// One minute of the day's list: title, time and place, its chips and its
/// people. A click selects it.
class MeetingMinuteCard final : public QWidget {
    Q_OBJECT
public:
    MeetingMinuteCard(MeetingMinute minute, QWidget *parent = nullptr);

    void setSelected(bool selected, bool dimWhenNot);
    [[nodiscard]] const MeetingMinute &minute() const { return m_minute; }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    /// The chip words shown, in order.
    [[nodiscard]] QStringList chipTexts() const;

    std::function<void(const QString &id)> onTap;

    [[nodiscard]] QSize sizeHint() const override { return {360, 104}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    MeetingMinute m_minute;
    bool m_selected = false;
    bool m_dim = false;
};

/// The selected day's minutes under the applied filter: the 360-pixel list
/// beside the detail panel on a desktop window, the list alone under the
/// "Meeting Minutes" bar on a narrow one. Loading, error with retry, empty
/// (for the day or for the filter), and paging 200 pixels before the end.
class MeetingMinuteListPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kListWidth = 360;
    static constexpr int kLoadMoreDistance = 200;

    MeetingMinuteListPage(ProviderContainer &container, QWidget *parent = nullptr);
    ~MeetingMinuteListPage() override;

    std::function<void()> onBack;

    [[nodiscard]] QList<MeetingMinuteCard *> cards() const;
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }
    /// The filter sheet, while it is open.
    [[nodiscard]] QWidget *filterSheet() const { return m_sheet; }
    [[nodiscard]] MeetingMinuteDetailPanel *detailPanel() const { return m_detailPanel; }
    void openFilter();
    /// Selects the minute; a narrow window pushes its detail page.
    void openMinute(const QString &id);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void onScrolled(int value);

    ProviderContainer &m_container;
    QLabel *m_title;
    QLabel *m_dayLabel;
    CommonButton *m_back;
    CommonButton *m_filter;
    QStackedWidget *m_body;
    QScrollArea *m_scroll;
    QWidget *m_listHost;
    QVBoxLayout *m_listLayout;
    QWidget *m_footer;
    QLabel *m_footerText;
    QLabel *m_stateText;
    CommonButton *m_retry;
    QWidget *m_detail;
    QLabel *m_detailText;
    MeetingMinuteDetailPanel *m_detailPanel;
    QWidget *m_divider;
    QPointer<QWidget> m_sheet;
    QList<MeetingMinute> m_shown;
    ViewBinding m_binding;
};

} // namespace tavrin
