#pragma once

#include "features/meeting_minutes/domain/meeting_minute.h"
#include "features/meeting_minutes/domain/summarize_all_notes_notifier.h"
#include "shared/states/view_binding.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QStackedWidget;

namespace tavrin {

class CommonButton;
class ProviderContainer;
class StreamingDot;
class SummarizeErrorBody;
class SummaryView;

/// The AI summary of all the members' key notes of one minute: it starts
/// when the sheet opens, grows as it streams and is saved as the minute's
/// summary. The close control asks before an unsaved summary is dropped.
class SummarizeAllNotesSideSheet final : public QWidget {
    Q_OBJECT
public:
    SummarizeAllNotesSideSheet(ProviderContainer &container, QString minuteId,
                               QList<MeetingMinuteMember> members, QWidget *parent = nullptr);
    ~SummarizeAllNotesSideSheet() override;

    [[nodiscard]] SummaryView *summaryView() const { return m_summary; }
    [[nodiscard]] CommonButton *saveButton() const { return m_save; }
    [[nodiscard]] QStackedWidget *body() const { return m_body; }
    [[nodiscard]] StreamingDot *streamingDot() const { return m_dot; }

    /// Asks (unless nothing would be lost), then closes without a result.
    QCoro::Task<> requestClose();

private:
    void render();
    void closeWith(std::optional<QVariant> result);

    ProviderContainer &m_container;
    QString m_minuteId;
    QList<MeetingMinuteMember> m_members;
    QLabel *m_title;
    CommonButton *m_close;
    QStackedWidget *m_body;
    QLabel *m_explain;
    QLabel *m_memberNames;
    QLabel *m_loadingCaption;
    SummaryView *m_summary;
    QLabel *m_empty;
    SummarizeErrorBody *m_error;
    QWidget *m_footer;
    StreamingDot *m_dot;
    QLabel *m_streamingCaption;
    QLabel *m_incomplete;
    CommonButton *m_save;
    std::optional<QString> m_shownError;
    bool m_closed = false;
    ViewBinding m_binding;
};

/// Opens the sheet on the right; true once the summary was saved.
QCoro::Task<bool> showSummarizeAllNotesSheet(QWidget *context, ProviderContainer &container,
                                             QList<MeetingMinuteMember> members, QString minuteId);

} // namespace tavrin
