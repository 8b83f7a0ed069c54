#pragma once

#include "features/chat/presentation/report/message_refactor_notifier.h"
#include "features/chat/presentation/report/sub_report_side_sheet_notifier.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the report editor decides from its state alone: how a stored body
// becomes the editor's document, which upload ids a save or send carries and
// which actions are offered.

namespace tavrin {

/// What the editor edits: a new report of the conversation, a draft kept on
/// the service, or a report already sent.
enum class SubReportMode : quint8 { NewReport, ServerDraft, SentReport };

/// The document of a stored body: blank gives an empty document, a delta
/// has its mention tokens turned into embeds, any other text is kept as
/// plain text. A delta the editor cannot hold gives an empty document too,
/// which marks the seed as failed (subReportSeedDroppedContent).
[[nodiscard]] QJsonArray subReportDocumentOps(const std::optional<QString> &body);

/// The editor lost a stored body: the body has readable text but the editor
/// shows none. Saving then stays off so that the stored text is not replaced
/// by an empty one.
[[nodiscard]] bool subReportSeedDroppedContent(const std::optional<QString> &storedBody,
                                               const QString &editorPlainText);

/// Some file still uploads or failed.
[[nodiscard]] bool subReportHasUnfinishedFiles(const SubReportSideSheetState &state);
[[nodiscard]] bool subReportHasUploadingFiles(const SubReportSideSheetState &state);
[[nodiscard]] bool subReportHasFailedFiles(const SubReportSideSheetState &state);

/// The upload ids of the files in the sheet now, in list order and once
/// each: an attachment the report came with by its own id, a new file by its
/// upload id; a file not completed adds nothing. A removed attachment never
/// comes back, whatever the draft carried before.
[[nodiscard]] QStringList subReportCurrentUploadIds(const SubReportSideSheetState &state);

/// The ids an update of a sent report carries.
struct SubReportEditIds {
    /// Files new to the report; none when there is none.
    std::optional<QStringList> uploadIds;
    /// Attachments of the report no file maps to any more, in the report's
    /// order; none when there is none.
    std::optional<QStringList> removedUploadIds;

    bool operator==(const SubReportEditIds &) const = default;
};
[[nodiscard]] SubReportEditIds subReportEditIds(const SubReportSideSheetState &state,
                                                const QStringList &initialOrder);

/// The action row's controls and whether each runs.
struct SubReportActions {
    bool aiEnabled = false;
    /// "Send Now" and "Send Later" are shown (a new report only after a rewrite).
    bool showSendControls = false;
    bool sendEnabled = false;
    /// A sent report shows "Update" in place of the send controls.
    bool showUpdate = false;
    bool updateEnabled = false;
    /// "Regenerate" in place of "AI Generate".
    bool rewritten = false;

    bool operator==(const SubReportActions &) const = default;
};
/// `changed`: a sent report differs from what it was seeded with.
[[nodiscard]] SubReportActions subReportActions(SubReportMode mode,
                                                const SubReportSideSheetState &state,
                                                const MessageRefactorState &rewrite, bool changed);

} // namespace tavrin
