/*
 * Supplies two presentation ports, the assistant's question attachments and the core memories'
 * attachments, with the painted blocks that chat messages use. A facts value goes in; blocks are
 * built for it and kept by message id, then measured, stacked top to bottom, painted and
 * hit-tested. Sizing, painting and clicking share those kept blocks and the same stacking, so what
 * is clicked is what was drawn. Pictures that arrive later come back as repaint or relayout
 * signals naming the message. The two override functions at the end connect this to the provider
 * container.
 */
#include "app/ask_attachment_wiring.h"

#include "features/ai_assistant/presentation/ask_attachment_port.h"
#include "features/chat/presentation/attachment_views/painted_attachment_blocks.h"
#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "features/chat/presentation/message_view/sending_attachment_stack.h"
#include "features/memories/presentation/core_memory_sheets.h"
#include "l10n/app_localizations.h"
#include "shared/images/painted_picture_cache.h"

#include <QEnterEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tavrin {

namespace {

using ai_assistant::AskAttachmentFacts;

// A chat message's attachments as the conversations draw them: picked files
// on their way as sending piles (pictures first), everything else one view
// per attachment, opened through the same viewer, player and downloads. No
// conversation context: nothing counts down and an image opens alone.
class AskAttachmentBlocks final : public ai_assistant::AskAttachmentViews {
public:
    // The host is only watched, not owned: this object is shared and may outlive the widget, so
    // each callback below tests m_host and falls back to null texts, width 0 or ratio 1.
    AskAttachmentBlocks(ProviderContainer &container, QWidget *host)
        : m_host(host)
        , m_pictures(std::make_shared<PaintedPictureCache>(container))
    {
        PaintedAttachmentBlocks::Host h;
        h.texts = [this] { return m_host ? AppLocalizations::find(m_host) : nullptr; };
        h.windowWidth = [this] {
            return qreal(m_host ? (m_host->window() ? m_host->window()->width() : m_host->width())
                                : 0);
        };
        h.devicePixelRatio = [this] { return m_host ? m_host->devicePixelRatioF() : 1.0; };
        h.repaint = [this](const QString &messageId) { emit repaintRequested(messageId); };
        h.relayout = [this](const QString &messageId) { emit relayoutRequested(messageId); };
        m_blocks = std::make_unique<PaintedAttachmentBlocks>(container, m_pictures, std::move(h));
        connect(m_pictures.get(), &PaintedPictureCache::pictureReady, this,
                [this](const QString &path) {
                    // One picture can belong to several messages, so the search goes on after a
                    // match and every message showing it is repainted. Only sending piles fill
                    // paths; received views ask for repaints through the Host callbacks above.
                    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
                        if (it->paths.contains(path))
                            emit repaintRequested(it.key());
                });
    }

    // The Host callbacks capture this object, so the blocks are detached while all its members
    // still exist.
    ~AskAttachmentBlocks() override { m_blocks->detach(); }

    // The width is that of the widest block, not maxWidth, and a gap counts only between blocks.
    // Blocks of 200x100 and 150x40 with a gap of 4 give 200x144. A message without blocks measures
    // 0x0.
    QSize measure(const AskAttachmentFacts &facts, int maxWidth) override
    {
        QSize total(0, 0);
        for (const auto &block : entryFor(facts).blocks) {
            const QSize size = block->measure(maxWidth);
            total.setWidth(std::max(total.width(), size.width()));
            total.setHeight(total.height() + (total.height() > 0 ? gap() : 0) + size.height());
        }
        return total;
    }

    void paint(QPainter &painter, const QRect &rect, const AskAttachmentFacts &facts,
               bool hovered) override
    {
        BubblePaintState state;
        state.hovered = hovered;
        // The blocks share one painter, so save and restore keep the pen, clip or transform of one
        // from reaching the next.
        for (const Placed &placed : place(facts, rect)) {
            painter.save();
            placed.block->paint(painter, placed.rect, state);
            painter.restore();
        }
    }

    bool activate(QWidget *context, const QRect &rect, const AskAttachmentFacts &facts,
                  QPoint point) override
    {
        for (const Placed &placed : place(facts, rect)) {
            // A point in the gap between two blocks lies in no rectangle and ends in false, as
            // does a point on a block's part that is not an attachment.
            if (!placed.rect.contains(point))
                continue;
            const BubbleHit hit = placed.block->hitTest(placed.rect, point);
            if (hit.part != BubblePart::Attachment)
                return false;
            // The viewer works on a chat message, so one is put together from the facts; hit.index
            // is counted in the attachments given here.
            ChatMessage message;
            message.id = facts.messageId;
            message.isMe = facts.isMe;
            message.attachments = facts.attachments;
            m_blocks->activate(context, QString(), message, hit.index, hit.key, std::nullopt);
            return true;
        }
        return false;
    }

private:
    struct Entry {
        AskAttachmentFacts facts;
        const AppLocalizations *texts = nullptr;
        std::vector<std::shared_ptr<const BubbleAttachmentBlock>> blocks;
        /// The pictures the sending piles draw, for their arrival.
        QSet<QString> paths;
    };
    // Holds its block by shared ownership, so a block stays alive while it is painted or activated
    // even if its entry is rebuilt meanwhile.
    struct Placed {
        std::shared_ptr<const BubbleAttachmentBlock> block;
        QRect rect;
    };

    [[nodiscard]] static int gap() { return BubbleMetrics{}.attachmentGap; }

    // Measures again at the rectangle's width, so painting and clicking need the width the item
    // was measured for; another width can move the blocks. With top 10, a first block 100 high and
    // a gap of 4, the second starts at 114.
    std::vector<Placed> place(const AskAttachmentFacts &facts, const QRect &rect)
    {
        std::vector<Placed> placed;
        int y = rect.top();
        for (const auto &block : entryFor(facts).blocks) {
            const QSize size = block->measure(rect.width());
            placed.push_back({block, QRect(QPoint(rect.left(), y), size)});
            y += size.height() + gap();
        }
        return placed;
    }

    // The reference points into m_entries and holds only until the next call, as adding another
    // message can move the stored entries.
    Entry &entryFor(const AskAttachmentFacts &facts)
    {
        const AppLocalizations *texts = m_host ? AppLocalizations::find(m_host) : nullptr;
        Entry &entry = m_entries[facts.messageId];
        // Blocks are reused while the facts and the texts object are the same, so a changed
        // message or a switch of texts rebuilds them. An entry just inserted has no blocks and
        // falls through to the build; so does one whose attachments gave none, on each call.
        if (entry.facts == facts && entry.texts == texts && !entry.blocks.empty())
            return entry;
        entry = Entry{facts, texts, {}, {}};
        // One picked file is enough to draw the whole message as piles, including attachments that
        // only have a URL.
        const bool picked =
            std::any_of(facts.attachments.cbegin(), facts.attachments.cend(),
                        [](const Attachment &a) { return a.localPath && !a.localPath->isEmpty(); });
        if (picked) {
            // A document followed by two photos becomes a pile of two photos above a pile with the
            // document; an empty group adds no pile.
            QList<Attachment> images, others;
            for (const Attachment &a : facts.attachments) {
                (a.type == AttachmentType::Image ? images : others).append(a);
                if (a.localPath && !a.localPath->isEmpty())
                    entry.paths.insert(*a.localPath);
                else
                    entry.paths.insert(a.fileResizeUrl.value_or(a.fileUrl));
            }
            for (const QList<Attachment> &group : {images, others})
                if (!group.isEmpty())
                    entry.blocks.push_back(std::make_shared<SendingAttachmentStack>(
                        group, facts.sending, tilePicture(false), tilePicture(true)));
            return entry;
        }
        const BubbleAttachmentContext context{QString(), facts.messageId, facts.isMe, std::nullopt,
                                              true};
        // The index is the place in the whole message, so an attachment without a view leaves a
        // gap in the numbering: if the second of three has none, the blocks carry 0 and 2.
        for (int i = 0; i < facts.attachments.size(); ++i)
            if (auto block = m_blocks->single(facts.attachments.at(i), i, context))
                entry.blocks.push_back(std::move(block));
        return entry;
    }

    // A sending tile's picture, decoded at the tile's size.
    [[nodiscard]] std::function<QImage(const QString &)> tilePicture(bool onDevice) const
    {
        // The block keeps this function, so it holds the cache weakly and does not extend its
        // life; once the cache is gone the tile gets a null image.
        return [pictures = std::weak_ptr<PaintedPictureCache>(m_pictures), host = m_host,
                onDevice](const QString &path) {
            const std::shared_ptr<PaintedPictureCache> cache = pictures.lock();
            if (!cache)
                return QImage();
            const qreal ratio = host ? host->devicePixelRatioF() : 1.0;
            // Device pixels, so the tile stays sharp on scaled screens: at ratio 1.5 the side is
            // one and a half times kTile, rounded.
            const int side = qRound(SendingAttachmentStack::kTile * ratio);
            const ImageDecodeRequest request{side, side, true};
            return onDevice ? cache->devicePicture(path, request, ratio)
                            : cache->picture(path, request, ratio);
        };
    }

    QPointer<QWidget> m_host;
    std::shared_ptr<PaintedPictureCache> m_pictures;
    std::unique_ptr<PaintedAttachmentBlocks> m_blocks;
    // Keyed by message id. Declared last, so the kept blocks are released before m_blocks and the
    // picture cache.
    QHash<QString, Entry> m_entries;
};

// One item's received attachments as a widget of the memory views: as tall
// as the painted views are at its width, a click opens what it lands on.
class AttachmentBlocksWidget final : public QWidget {
public:
    AttachmentBlocksWidget(ProviderContainer &container, AskAttachmentFacts facts, QWidget *parent)
        : QWidget(parent)
        , m_facts(std::move(facts))
        , m_views(std::make_shared<AskAttachmentBlocks>(container, this))
    {
        // Layouts call heightForWidth() only when the size policy says the height depends on the
        // width.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setMouseTracking(true);
        connect(m_views.get(), &ai_assistant::AskAttachmentViews::repaintRequested, this,
                [this] { update(); });
        // A block's size may have changed, so the layout has to ask for the height again; a
        // repaint alone would keep the old one.
        connect(m_views.get(), &ai_assistant::AskAttachmentViews::relayoutRequested, this,
                [this] { updateGeometry(); });
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return m_views->measure(m_facts, width).height();
    }
    QSize sizeHint() const override
    {
        // Before the first layout the width says little, so at least kPreferredWidth is assumed: a
        // width of 100 is measured at 320, one of 500 at 500.
        return m_views->measure(m_facts, std::max(width(), kPreferredWidth));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_views->paint(painter, rect(), m_facts, underMouse());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton &&
            m_views->activate(this, rect(), m_facts, event->position().toPoint()))
            event->accept();
        else
            QWidget::mouseReleaseEvent(event);
    }
    void enterEvent(QEnterEvent *event) override
    {
        QWidget::enterEvent(event);
        // paintEvent() reads underMouse() for the hover look, so entering and leaving must each
        // cause a repaint.
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QWidget::leaveEvent(event);
        update();
    }

private:
    static constexpr int kPreferredWidth = 320;
    AskAttachmentFacts m_facts;
    std::shared_ptr<AskAttachmentBlocks> m_views;
};

} // namespace

Override coreMemoryAttachmentsOverride()
{
    return coreMemoryAttachmentsViewProvider.overrideWithValue(CoreMemoryAttachmentsView(
        [](ProviderContainer &container, const QString &memoryId,
           const QList<Attachment> &attachments, QWidget *parent) -> QWidget * {
            // The memory id takes the message id's place as the key of the kept blocks; the facts
            // not set here keep their defaults. The parent owns the returned widget.
            AskAttachmentFacts facts;
            facts.messageId = memoryId;
            facts.attachments = attachments;
            return new AttachmentBlocksWidget(container, std::move(facts), parent);
        }));
}

Override askAttachmentViewsOverride()
{
    return ai_assistant::askAttachmentViewsFactoryProvider.overrideWithValue(
        ai_assistant::AskAttachmentViewsFactory([](ProviderContainer &container, QWidget *host) {
            // Each call makes a separate object with its own blocks and picture cache, kept alive
            // by whoever holds the pointer.
            return std::shared_ptr<ai_assistant::AskAttachmentViews>(
                std::make_shared<AskAttachmentBlocks>(container, host));
        }));
}

} // namespace tavrin
