#pragma once

#include "core/state/subscription.h"
#include "features/meeting_minutes/domain/meeting_minute.h"
#include "shared/states/view_binding.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace tavrin {

class CommonButton;
class CommonSvg;
class ProviderContainer;

/// "Drafts" beside a minute's title: the count of members who have not
/// submitted their key note as a red badge (the last known count while the
/// detail reloads or fails, 0 before any), opening the list of them.
class MeetingMinuteDraftsButton final : public QWidget {
    Q_OBJECT
public:
    MeetingMinuteDraftsButton(ProviderContainer &container, QString minuteId,
                              QWidget *parent = nullptr);
    ~MeetingMinuteDraftsButton() override;

    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] CommonButton *button() const { return m_button; }

private:
    void refresh();

    ProviderContainer &m_container;
    QString m_minuteId;
    CommonButton *m_button;
    QWidget *m_badge;
    int m_count = 0;
    Subscription m_detail;
};

/// The members of a minute who have not submitted their key note, with what
/// they wrote so far, from the minute's detail record (kept alive while the
/// sheet is open); "Retry" reloads the detail after a failure.
class MeetingMinuteDraftListSideSheet final : public QWidget {
    Q_OBJECT
public:
    MeetingMinuteDraftListSideSheet(ProviderContainer &container, QString minuteId,
                                    QWidget *parent = nullptr);
    ~MeetingMinuteDraftListSideSheet() override;

    /// The size the sheet was opened at: the route lays it out by its hint.
    [[nodiscard]] QSize sizeHint() const override
    {
        return minimumSize().expandedTo(QWidget::sizeHint());
    }

    /// The ids of the rows shown, in order.
    [[nodiscard]] QStringList rowIds() const;

private:
    void render();

    ProviderContainer &m_container;
    QString m_minuteId;
    QLabel *m_title;
    CommonButton *m_close;
    QStackedWidget *m_body;
    QLabel *m_loading;
    QLabel *m_errorText;
    CommonButton *m_retry;
    CommonSvg *m_emptyIcon;
    QLabel *m_emptyTitle;
    QLabel *m_emptyText;
    QVBoxLayout *m_rows;
    std::optional<QList<MeetingMinuteMember>> m_shown;
    ViewBinding m_binding;
};

/// Pushes the sheet from the right (40 % of a desktop window, else its full
/// width); completes when it closes.
QCoro::Task<> showMeetingMinuteDraftListSheet(QWidget *context, ProviderContainer &container,
                                              QString minuteId);

} // namespace tavrin
