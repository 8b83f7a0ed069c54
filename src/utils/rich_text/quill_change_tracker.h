#pragma once

#include "utils/rich_text/quill_delta.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <optional>
#include <vector>

class QTextDocument;

namespace tavrin {

/// Tells whether a document still saves as it did when the tracker was made
/// (`QuillDeltaParser::documentJson`, byte for byte) at the cost of what was
/// edited since the last check, not of the document: the document's change
/// notices mark the stretches that were touched, and only those are read and
/// compared with the same stretch of what was loaded. Typing and deleting the
/// same text is no change. The document must outlive the tracker.
class QuillChangeTracker final : public QObject {
public:
    explicit QuillChangeTracker(QTextDocument &document);
    ~QuillChangeTracker() override;

    [[nodiscard]] bool hasChanges();

private:
    /// A stretch of the document that was edited, where it is now and where
    /// the same stretch was in what was loaded; everything between stretches
    /// is as it was loaded, only shifted.
    struct Stretch {
        int start = 0;
        int end = 0;
        qsizetype loadedStart = 0;
        qsizetype loadedEnd = 0;
        bool checked = false;
        bool differs = false;
    };

    void onContentsChange(int from, int removed, int added);
    [[nodiscard]] bool stretchDiffers(const Stretch &stretch) const;
    [[nodiscard]] bool wholeDocumentDiffers();

    QTextDocument &m_document;
    QList<DeltaOp> m_loaded;
    /// Where each loaded operation starts.
    std::vector<qsizetype> m_loadedStarts;
    qsizetype m_loadedLength = 0;
    /// The document's length the stretches account for.
    qsizetype m_trackedLength = 0;
    std::vector<Stretch> m_stretches;
    /// Documents whose positions are not those of their delta (a replacement
    /// character without its embed is in one and not the other) are compared
    /// whole, by their JSON, once per revision.
    std::optional<QByteArray> m_loadedJson;
    int m_checkedRevision = -1;
    bool m_changed = false;
};

} // namespace tavrin
