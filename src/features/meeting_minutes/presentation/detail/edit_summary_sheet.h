#pragma once

#include "features/meeting_minutes/presentation/detail/minute_text_edit_sheet.h"

namespace tavrin {

/// Edits a minute's AI summary by hand, with a rendered preview, and saves
/// it on the service.
class EditSummarySideSheet final : public MinuteTextEditSheet {
    Q_OBJECT
public:
    EditSummarySideSheet(ProviderContainer &container, QString minuteId, QString aiSummary,
                         QWidget *parent = nullptr);
    ~EditSummarySideSheet() override;
};

/// Opens the sheet on the right, 55 % of a desktop window wide.
QCoro::Task<> showEditSummarySheet(QWidget *context, ProviderContainer &container, QString summary,
                                   QString minuteId);

} // namespace tavrin
