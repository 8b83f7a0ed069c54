/*
 * Fits the shared text edit sheet to a minute's transcript, in the same way as a summary but with
 * the recording's length carried along to the save. A Kind supplies the texts and the callbacks
 * into the transcript's edit provider, and the show function builds the sheet and waits on the
 * shared opener.
 */
#include "features/meeting_minutes/presentation/detail/edit_transcript_sheet.h"

#include "core/state/provider_container.h"
#include "features/meeting_minutes/domain/meeting_minute_transcript_edit_notifier.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The id and the length are captured by value, since the callbacks run long after this function
// has returned. State, notifier, save and binding must all use the same id to meet at one
// notifier. The preview flag is left at its default here.
MinuteTextEditSheet::Kind transcriptKind(const QString &minuteId, qint64 recordingSeconds)
{
    MinuteTextEditSheet::Kind kind;
    kind.name = u"editTranscript"_s;
    kind.title = [](const AppLocalizations &l10n) { return l10n.minutesEditTranscript(); };
    kind.hint = [](const AppLocalizations &l10n) { return l10n.minutesWriteTranscriptHere(); };
    kind.savedToast = [](const AppLocalizations &l10n) { return l10n.minutesTranscriptSaved(); };
    kind.state = [minuteId](ProviderContainer &container) {
        return container.read(meetingMinuteTranscriptEditProvider(minuteId));
    };
    // Without the explicit reference type the lambda would deduce a return by value.
    kind.notifier = [minuteId](ProviderContainer &container) -> MinuteTextEditNotifier & {
        return container.read(meetingMinuteTranscriptEditProvider(minuteId).notifier());
    };
    // The length is the one given when the sheet was opened; editing the text does not change it,
    // and each save sends it again.
    kind.save = [minuteId, recordingSeconds](ProviderContainer &container, QString text) {
        return container.read(meetingMinuteTranscriptEditProvider(minuteId).notifier())
            .save(recordingSeconds, std::move(text));
    };
    kind.bind = [minuteId](QWidget *view, ProviderContainer &container,
                           std::function<void()> render) {
        return bindView(view, container, std::move(render),
                        meetingMinuteTranscriptEditProvider(minuteId));
    };
    return kind;
}

} // namespace

EditTranscriptSideSheet::EditTranscriptSideSheet(ProviderContainer &container, QString minuteId,
                                                 QString transcript, qint64 recordingSeconds,
                                                 QWidget *parent)
    : MinuteTextEditSheet(container, transcriptKind(minuteId, recordingSeconds),
                          std::move(transcript), parent)
{
}

EditTranscriptSideSheet::~EditTranscriptSideSheet() = default;

QCoro::Task<> showEditTranscriptSheet(QWidget *context, ProviderContainer &container,
                                      QString transcript, QString minuteId, qint64 recordingSeconds)
{
    // Text and id change places between this function and the constructor, and both are QString,
    // so the order needs care when either signature changes.
    co_await showMinuteTextEditSheet(new EditTranscriptSideSheet(container, std::move(minuteId),
                                                                 std::move(transcript),
                                                                 recordingSeconds),
                                     context);
}

} // namespace tavrin

#include "moc_edit_transcript_sheet.cpp"
