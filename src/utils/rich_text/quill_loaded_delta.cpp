/*
 * Keeps the operations a document was built from until its contents change, in a child object
 * attached to the document. The functions at the end find that child among the document's children
 * and ask it for the delta, its JSON or the operations. Merging and JSON writing happen on the
 * first request and the results are reused; after a change, requests get nothing until
 * keepLoadedOps attaches a new holder.
 */
#include "utils/rich_text/quill_loaded_delta.h"

#include <QObject>
#include <QTextDocument>

#include <utility>

namespace tavrin {

namespace {

// A child of the document, so that it goes with it and is never copied with it.
class QuillLoadedDeltaHolder final : public QObject {
public:
    QuillLoadedDeltaHolder(QTextDocument &document, QList<DeltaOp> ops)
        : QObject(&document)
        , m_ops(std::move(ops))
    {
        connect(&document, &QTextDocument::contentsChanged, this, [this] {
            if (m_keeping == 0)
                forget();
        });
    }

    void keepThrough(const std::function<void()> &change)
    {
        // A counter rather than a flag lets calls nest: change signals are ignored until the
        // outermost call returns.
        ++m_keeping;
        change();
        --m_keeping;
    }

    const Delta *delta()
    {
        if (!m_valid)
            return nullptr;
        if (!m_delta) {
            // As read, every operation is an insert of something: merging
            // neighbours is all that normalising leaves to do.
            Delta merged;
            // The non-const loop detaches `m_ops` first, so a list handed out earlier by ops() is
            // not emptied by the moves.
            for (DeltaOp &op : m_ops)
                merged.push(std::move(op));
            m_ops = {};
            m_delta = std::move(merged);
        }
        return &*m_delta;
    }

    std::optional<QByteArray> json()
    {
        if (!m_valid)
            return std::nullopt;
        // Unmerged operations are written directly, so asking for JSON does not force the merge.
        if (!m_json)
            m_json = m_delta ? m_delta->toCanonicalJson() : canonicalJsonOfInserts(m_ops);
        return m_json;
    }

    std::optional<QList<DeltaOp>> ops() const
    {
        if (!m_valid)
            return std::nullopt;
        return m_delta ? m_delta->ops() : m_ops;
    }

private:
    void forget()
    {
        m_valid = false;
        m_ops = {};
        m_delta.reset();
        m_json.reset();
    }

    QList<DeltaOp> m_ops;
    std::optional<Delta> m_delta;
    std::optional<QByteArray> m_json;
    bool m_valid = true;
    int m_keeping = 0;
};

QuillLoadedDeltaHolder *loadedDeltaHolderOf(const QTextDocument &document)
{
    // A handful of children: the root frame, lists, the layout and this.
    for (QObject *child : document.children()) {
        // The class has no Q_OBJECT macro, so qobject_cast is not available for it.
        if (auto *holder = dynamic_cast<QuillLoadedDeltaHolder *>(child))
            return holder;
    }
    return nullptr;
}

} // namespace

// Call this once the document is built, because a later edit makes the holder forget.
void keepLoadedOps(QTextDocument &document, QList<DeltaOp> ops)
{
    // The old holder goes first, since the lookup returns the first one it meets.
    if (QuillLoadedDeltaHolder *old = loadedDeltaHolderOf(document))
        delete old;
    new QuillLoadedDeltaHolder(document, std::move(ops));
}

const Delta *loadedDelta(const QTextDocument &document)
{
    QuillLoadedDeltaHolder *holder = loadedDeltaHolderOf(document);
    return holder ? holder->delta() : nullptr;
}

std::optional<QByteArray> loadedDeltaJson(const QTextDocument &document)
{
    QuillLoadedDeltaHolder *holder = loadedDeltaHolderOf(document);
    return holder ? holder->json() : std::nullopt;
}

void changeKeepingLoadedDelta(QTextDocument &document, const std::function<void()> &change)
{
    if (QuillLoadedDeltaHolder *holder = loadedDeltaHolderOf(document))
        holder->keepThrough(change);
    else
        change();
}

std::optional<QList<DeltaOp>> loadedOps(const QTextDocument &document)
{
    const QuillLoadedDeltaHolder *holder = loadedDeltaHolderOf(document);
    return holder ? holder->ops() : std::nullopt;
}

} // namespace tavrin
