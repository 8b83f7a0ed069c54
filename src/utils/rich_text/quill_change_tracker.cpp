#include "utils/rich_text/quill_change_tracker.h"

#include "utils/rich_text/quill_delta_parser.h"
#include "utils/rich_text/quill_loaded_delta.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace tavrin {

namespace {

// Walks the loaded operations from a position, taking pieces that must match
// what the document holds there now.
class LoadedOpsWalk final {
public:
    LoadedOpsWalk(const QList<DeltaOp> &ops, qsizetype index, qsizetype offset)
        : m_ops(ops)
        , m_index(index)
        , m_offset(offset)
    {
        if (m_index < m_ops.size() && m_offset == m_ops.at(m_index).length()) {
            ++m_index;
            m_offset = 0;
        }
    }

    // Takes `op` (an insert of the document's) if the loaded operations hold
    // the same characters with the same attributes here; false at the first
    // character that differs.
    bool take(const DeltaOp &op)
    {
        if (op.isEmbed()) {
            if (m_index >= m_ops.size())
                return false;
            const DeltaOp &loaded = m_ops.at(m_index);
            if (!loaded.isEmbed() || loaded.embed != op.embed || loaded.attributes != op.attributes)
                return false;
            ++m_index;
            return true;
        }
        QStringView text = op.text;
        while (!text.isEmpty()) {
            if (m_index >= m_ops.size())
                return false;
            const DeltaOp &loaded = m_ops.at(m_index);
            if (!loaded.isTextInsert() || loaded.attributes != op.attributes)
                return false;
            const qsizetype length = qMin(text.size(), loaded.text.size() - m_offset);
            if (text.first(length) != QStringView(loaded.text).sliced(m_offset, length))
                return false;
            text = text.sliced(length);
            m_offset += length;
            if (m_offset == loaded.text.size()) {
                ++m_index;
                m_offset = 0;
            }
        }
        return true;
    }

    qsizetype index() const { return m_index; }
    qsizetype offset() const { return m_offset; }

private:
    const QList<DeltaOp> &m_ops;
    qsizetype m_index;
    qsizetype m_offset;
};

qsizetype lengthOfStretch(qsizetype start, qsizetype end)
{
    return end - start;
}

} // namespace

QuillChangeTracker::QuillChangeTracker(QTextDocument &document)
    : m_document(document)
{
    // An untouched document keeps the operations it was read from: sharing
    // them costs nothing. Any other is read once, as saving it would.
    if (std::optional<QList<DeltaOp>> kept = loadedOps(document))
        m_loaded = std::move(*kept);
    else
        m_loaded = QuillDeltaParser::deltaFromDocument(document).ops();
    m_loadedStarts.reserve(m_loaded.size());
    qsizetype position = 0;
    for (const DeltaOp &op : std::as_const(m_loaded)) {
        m_loadedStarts.push_back(position);
        position += op.length();
    }
    m_loadedLength = position;
    m_trackedLength = document.characterCount();
    if (m_loadedLength != m_trackedLength) {
        m_loadedJson = Delta(m_loaded).normalized().toCanonicalJson();
        m_checkedRevision = document.revision();
        return;
    }
    // Only a document with a layout tells where it changed.
    (void)document.documentLayout();
    connect(&document, &QTextDocument::contentsChange, this, &QuillChangeTracker::onContentsChange);
}

QuillChangeTracker::~QuillChangeTracker() = default;

void QuillChangeTracker::onContentsChange(int from, int removed, int added)
{
    const int length = m_document.characterCount();
    // A stretch reaches to the end of the line the change ends in: joining two
    // lines gives the second one's text, and the line feed that ends it, the
    // first one's attributes, and splitting a line gives the new second half
    // its own, while the change notice names only the line feed taken out or
    // put in. (The line before keeps its attributes either way.)
    const int start = qMin(from, length);
    const QTextBlock last = m_document.findBlock(from + added);
    const int endNow = last.isValid() ? last.position() + last.length() : length;
    const int shift = added - removed;
    // From here on, positions are those before the change.
    const int end = endNow - shift;
    m_trackedLength += shift;

    const auto firstMerged = std::lower_bound(
        m_stretches.begin(), m_stretches.end(), start,
        [](const Stretch &stretch, int position) { return stretch.end < position; });
    const auto lastMerged = std::upper_bound(
        firstMerged, m_stretches.end(), end,
        [](int position, const Stretch &stretch) { return position < stretch.start; });
    // Between stretches the document is as loaded, shifted by what the
    // stretches before grew or shrank.
    qsizetype shiftBefore = 0;
    for (auto it = m_stretches.begin(); it != firstMerged; ++it)
        shiftBefore +=
            lengthOfStretch(it->start, it->end) - lengthOfStretch(it->loadedStart, it->loadedEnd);
    Stretch merged{start, end, start - shiftBefore, 0, false};
    if (firstMerged != lastMerged && firstMerged->start < start) {
        merged.start = firstMerged->start;
        merged.loadedStart = firstMerged->loadedStart;
    }
    for (auto it = firstMerged; it != lastMerged; ++it)
        shiftBefore +=
            lengthOfStretch(it->start, it->end) - lengthOfStretch(it->loadedStart, it->loadedEnd);
    merged.loadedEnd = end - shiftBefore;
    if (firstMerged != lastMerged && std::prev(lastMerged)->end > end) {
        merged.end = std::prev(lastMerged)->end;
        merged.loadedEnd = std::prev(lastMerged)->loadedEnd;
    }
    merged.end += shift;
    for (auto it = lastMerged; it != m_stretches.end(); ++it) {
        it->start += shift;
        it->end += shift;
    }
    const auto at = m_stretches.erase(firstMerged, lastMerged);
    m_stretches.insert(at, merged);
}

bool QuillChangeTracker::stretchDiffers(const Stretch &stretch) const
{
    // A document's characters give a delta at most as long (a replacement
    // character without its embed is left out), so a shorter stretch differs.
    if (lengthOfStretch(stretch.start, stretch.end) <
        lengthOfStretch(stretch.loadedStart, stretch.loadedEnd))
        return true;
    const auto op =
        std::upper_bound(m_loadedStarts.begin(), m_loadedStarts.end(), stretch.loadedStart);
    const qsizetype index = qMax(qsizetype(0), qsizetype(op - m_loadedStarts.begin()) - 1);
    LoadedOpsWalk walk(
        m_loaded, index,
        m_loaded.isEmpty() ? 0 : stretch.loadedStart - m_loadedStarts[std::size_t(index)]);
    // Line by line, so that the first line that differs ends the comparison.
    for (QTextBlock block = m_document.findBlock(stretch.start);
         block.isValid() && block.position() < stretch.end; block = block.next()) {
        const int from = qMax(stretch.start, block.position());
        const int to = qMin(stretch.end, block.position() + block.length());
        const Delta now = QuillDeltaParser::deltaOfRange(m_document, from, to);
        for (const DeltaOp &piece : now.ops()) {
            if (!walk.take(piece))
                return true;
        }
    }
    const qsizetype reached = walk.index() < m_loaded.size()
                                  ? m_loadedStarts[std::size_t(walk.index())] + walk.offset()
                                  : m_loadedLength;
    return reached != stretch.loadedEnd;
}

bool QuillChangeTracker::wholeDocumentDiffers()
{
    if (m_document.revision() != m_checkedRevision) {
        m_checkedRevision = m_document.revision();
        m_changed = QuillDeltaParser::documentJson(m_document) != *m_loadedJson;
    }
    return m_changed;
}

bool QuillChangeTracker::hasChanges()
{
    if (m_loadedJson)
        return wholeDocumentDiffers();
    if (m_trackedLength != m_document.characterCount()) {
        // The notices did not add up: everything is compared again.
        m_trackedLength = m_document.characterCount();
        m_stretches = {Stretch{0, int(m_trackedLength), 0, m_loadedLength, false}};
    }
    bool differs = false;
    for (auto it = m_stretches.begin(); it != m_stretches.end();) {
        if (!it->checked) {
            it->checked = true;
            it->differs = stretchDiffers(*it);
            // As loaded again, and as long: it is no longer a stretch apart.
            if (!it->differs && lengthOfStretch(it->start, it->end) ==
                                    lengthOfStretch(it->loadedStart, it->loadedEnd)) {
                it = m_stretches.erase(it);
                continue;
            }
        }
        differs = differs || it->differs;
        ++it;
    }
    return differs;
}

} // namespace tavrin
