#pragma once

#include "core/state/state_provider.h"
#include "features/meeting_minutes/domain/record_meeting_minute_notifier.h"
#include "shared/states/view_binding.h"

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
class TranscriptParagraphs;

/// The AI summary of a fresh recording, over the record sheet: it shows the
/// summary as it streams and "Done" stores transcript and summary. Its close
/// control asks, then closes; the recording's draft stays on the device.
class SummarizeWithAiSideSheet final : public QWidget {
    Q_OBJECT
public:
    SummarizeWithAiSideSheet(ProviderContainer &container, RecordMeetingMinuteArgs args,
                             QWidget *parent = nullptr);
    ~SummarizeWithAiSideSheet() override;

    [[nodiscard]] CommonButton *doneButton() const { return m_done; }
    [[nodiscard]] SummaryView *summaryView() const { return m_summary; }
    QCoro::Task<> requestClose();

private:
    void render();
    RecordMeetingMinuteNotifier &notifier();

    ProviderContainer &m_container;
    RecordMeetingMinuteArgs m_args;
    QLabel *m_title;
    CommonButton *m_close;
    QStackedWidget *m_body;
    QLabel *m_loadingCaption;
    SummaryView *m_summary;
    SummarizeErrorBody *m_error;
    QWidget *m_footer;
    StreamingDot *m_dot;
    QLabel *m_incomplete;
    CommonButton *m_done;
    bool m_closed = false;
    ViewBinding m_binding;
};

/// Finishing a recorded meeting in two steps: review the transcript, then
/// have it summarised or skip; either way the transcript is stored. The
/// close control asks, then closes; the draft stays for the next offer.
class RecordMeetingMinuteSideSheet final : public QWidget {
    Q_OBJECT
public:
    RecordMeetingMinuteSideSheet(ProviderContainer &container, RecordMeetingMinuteArgs args,
                                 QWidget *parent = nullptr);
    ~RecordMeetingMinuteSideSheet() override;

    [[nodiscard]] CommonButton *skipButton() const { return m_skip; }
    [[nodiscard]] CommonButton *summarizeButton() const { return m_summarize; }
    [[nodiscard]] CommonButton *editTranscriptButton() const { return m_editTranscript; }
    QCoro::Task<> requestClose();

private:
    void render();
    RecordMeetingMinuteNotifier &notifier();
    QCoro::Task<> onSkip();
    QCoro::Task<> onEditTranscript();
    QCoro::Task<> onSummarize();
    void closeWith(bool saved);

    ProviderContainer &m_container;
    RecordMeetingMinuteArgs m_args;
    QLabel *m_title;
    CommonButton *m_close;
    QLabel *m_step;
    QLabel *m_question;
    QLabel *m_subtitle;
    QLabel *m_boxLabel;
    TranscriptParagraphs *m_transcript;
    CommonButton *m_skip;
    CommonButton *m_summarize;
    CommonButton *m_editTranscript;
    std::optional<QString> m_shownError;
    bool m_closed = false;
    ViewBinding m_binding;
};

/// Opens the record sheet on the right; true once the recording was stored.
QCoro::Task<bool> showRecordMeetingMinuteSheet(QWidget *context, ProviderContainer &container,
                                               RecordMeetingMinuteArgs args);
/// Opens the summary sheet over it; true after "Done" stored everything.
QCoro::Task<bool> showSummarizeWithAiSheet(QWidget *context, ProviderContainer &container,
                                           RecordMeetingMinuteArgs args);

} // namespace tavrin
