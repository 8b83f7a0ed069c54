#pragma once

#include "features/meeting_minutes/presentation/detail/minute_text_edit_sheet.h"

namespace tavrin {

/// Edits a saved minute's transcript by hand and saves it on the service
/// with the recording's length in whole seconds.
class EditTranscriptSideSheet final : public MinuteTextEditSheet {
    Q_OBJECT
public:
    EditTranscriptSideSheet(ProviderContainer &container, QString minuteId, QString transcript,
                            qint64 recordingSeconds, QWidget *parent = nullptr);
    ~EditTranscriptSideSheet() override;
};

/// Opens the sheet on the right, 55 % of a desktop window wide.
QCoro::Task<> showEditTranscriptSheet(QWidget *context, ProviderContainer &container,
                                      QString transcript, QString minuteId,
                                      qint64 recordingSeconds);

} // namespace tavrin
