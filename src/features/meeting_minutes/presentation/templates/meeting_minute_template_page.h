#pragma once

#include "core/state/subscription.h"
#include "features/meeting_minutes/domain/meeting_minute_template.h"
#include "shared/states/view_binding.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrin {

class CommonAppBar;
class CommonButton;
class MeetingMinuteTemplateDocument;
class NoDataWidget;
class ProviderContainer;
class TemplatePanelDivider;

/// One template of the library list: its numbered document picture and name;
/// framed in the accent while it is the one shown beside the list.
class MeetingMinuteTemplateCard final : public QWidget {
    Q_OBJECT
public:
    MeetingMinuteTemplateCard(MeetingMinuteTemplate entry, int number, QWidget *parent = nullptr);
    ~MeetingMinuteTemplateCard() override;

    [[nodiscard]] const MeetingMinuteTemplate &entry() const { return m_entry; }
    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }

    std::function<void(const MeetingMinuteTemplate &)> onTap;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    MeetingMinuteTemplate m_entry;
    int m_number;
    bool m_selected = false;
};

/// The company's summary templates: on the desktop the list beside the
/// document of the one browsed (the first until another is picked); on
/// narrow windows the list alone, each template opening its own page.
class MeetingMinuteTemplatePage final : public QWidget {
    Q_OBJECT
public:
    explicit MeetingMinuteTemplatePage(ProviderContainer &container, QWidget *parent = nullptr);
    ~MeetingMinuteTemplatePage() override;

    [[nodiscard]] QList<MeetingMinuteTemplateCard *> cards() const;
    /// The desktop's document of the browsed template; none while none is shown.
    [[nodiscard]] MeetingMinuteTemplateDocument *document() const { return m_document; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void showCards(const QList<MeetingMinuteTemplate> &library);
    void pick(const MeetingMinuteTemplate &entry);

    ProviderContainer &m_container;
    CommonAppBar *m_appBar;
    QWidget *m_listPanel;
    QWidget *m_header;
    QLabel *m_headerTitle;
    QStackedWidget *m_listBody;
    QWidget *m_loading;
    QWidget *m_errorView;
    QLabel *m_errorText;
    CommonButton *m_retry;
    QScrollArea *m_listScroll;
    QVBoxLayout *m_cardColumn;
    TemplatePanelDivider *m_divider;
    QStackedWidget *m_detail;
    NoDataWidget *m_noData;
    MeetingMinuteTemplateDocument *m_document = nullptr;
    std::optional<QList<MeetingMinuteTemplate>> m_shownLibrary;
    std::optional<Subscription> m_browsingHold;
    ViewBinding m_binding;
};

} // namespace tavrin
