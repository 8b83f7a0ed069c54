/*
 * Turns a list of message inputs into a scrollable column with live widgets only near the view.
 * setRows merges new inputs with the old rows so unchanged ones keep their height, relayout turns
 * heights into tops and a scroll range, and placeBubbles makes, moves or drops widgets to match.
 * The order matters: heights before tops, tops before the scroll value, and placement last. m_rows
 * and m_tops run in parallel by index. Scrolling, resizing, attachment changes and a bubble's own
 * height change all come back to the same relayout and placement steps.
 */
#include "features/ai_assistant/presentation/ask_message_list.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_assistant/presentation/ask_attachment_port.h"
#include "features/chat/domain/chat_audio_player_notifier.h"

#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

AskMessageList::AskMessageList(ProviderContainer &container, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_container(container)
{
    setObjectName(u"askMessageList"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // Emitted at each value change inside the band, not once per visit, so a listener has to cope
    // with repeats. A maximum of 0 means all content fits, and nothing is asked for then.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value < 200 && verticalScrollBar()->maximum() > 0)
            emit nearOldestEnd();
    });
    if (const AskAttachmentViewsFactory &make = container.read(askAttachmentViewsFactoryProvider))
        m_attachments = make(container, this);
    if (m_attachments) {
        connect(m_attachments.get(), &AskAttachmentViews::repaintRequested, this,
                [this](const QString &messageId) {
                    if (AskMessageBubble *bubble = bubbleFor(messageId))
                        bubble->update();
                });
        connect(m_attachments.get(), &AskAttachmentViews::relayoutRequested, this,
                [this](const QString &messageId) { remeasure(messageId); });
    }
}

AskMessageList::~AskMessageList()
{
    // A voice message of this chat stops with it; another area's clip plays on.
    const std::optional<QString> &active =
        m_container.read(chatAudioPlayerProvider).activeAttachmentId;
    if (active && active->startsWith(u"askVoice:"))
        startDetached(m_container.read(chatAudioPlayerProvider.notifier()).stop());
}

// Both the newest-end test and the anchor must be read before m_rows is replaced, because they
// rest on the old tops and range. An empty list has value 0 and maximum 0, counts as at the newest
// end, and so the first rows open at the bottom.
void AskMessageList::setRows(QList<AskBubbleInputs> rows, bool loadingOlder)
{
    QScrollBar *bar = verticalScrollBar();
    const bool atNewest = bar->value() >= bar->maximum() - 4;
    // The first row in view, to keep it in place when older rows come in.
    QString anchorId;
    // Signed distance from the view's top to the row. With a top of 300 and a scroll value of 340
    // it is -40; if 500 pixels of older rows then push the top to 800, the value becomes 800 + 40
    // = 840 and the row has not moved on screen.
    int anchorOffset = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_tops[i] + m_rows[i].height > bar->value()) {
            anchorId = m_rows[i].inputs.message.id;
            anchorOffset = m_tops[i] - bar->value();
            break;
        }
    }

    QHash<QString, std::size_t> previous;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        previous.insert(m_rows[i].inputs.message.id, i);
    std::vector<Row> next;
    next.reserve(std::size_t(rows.size()));
    for (AskBubbleInputs &inputs : rows) {
        Row row;
        if (const auto it = previous.constFind(inputs.message.id); it != previous.cend()) {
            Row &old = m_rows[*it];
            // Only equal inputs carry the cached height and width over. A changed or new row keeps
            // the default -1, which ensureHeights takes as not measured.
            if (old.inputs == inputs)
                row = std::move(old);
        }
        row.inputs = std::move(inputs);
        next.push_back(std::move(row));
    }
    m_rows = std::move(next);
    m_loadingOlder = loadingOlder;
    relayout();

    if (atNewest) {
        bar->setValue(bar->maximum());
    } else if (!anchorId.isEmpty()) {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].inputs.message.id == anchorId) {
                bar->setValue(m_tops[i] - anchorOffset);
                break;
            }
        }
    }
    // Needed even when the scroll value stayed the same: Qt then reports no scroll, yet the rows
    // behind the bubbles may have changed.
    placeBubbles();
}

void AskMessageList::scrollToNewest()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    placeBubbles();
}

AskMessageBubble *AskMessageList::bubbleFor(const QString &messageId) const
{
    return m_bubbles.value(messageId, nullptr);
}

void AskMessageList::ensureHeights()
{
    const int width = viewport()->width();
    for (Row &row : m_rows) {
        // A height holds only for the width it was taken at, so a resize makes each row stale
        // without clearing anything.
        if (row.height >= 0 && row.width == width)
            continue;
        // A live bubble gets the new inputs first and then answers for itself; the static measure
        // serves rows that have no widget.
        if (AskMessageBubble *bubble = m_bubbles.value(row.inputs.message.id)) {
            bubble->setInputs(row.inputs);
            row.height = bubble->heightAt(width);
        } else {
            row.height = AskMessageBubble::measure(row.inputs, width, m_attachments.get());
            ++m_measures;
        }
        row.width = width;
    }
}

void AskMessageList::remeasure(const QString &messageId)
{
    for (Row &row : m_rows) {
        if (row.inputs.message.id != messageId)
            continue;
        QScrollBar *bar = verticalScrollBar();
        const bool atNewest = bar->value() >= bar->maximum() - 4;
        // Marks just this row as stale, so the relayout below measures it again and reuses the
        // other heights.
        row.height = -1;
        relayout();
        if (atNewest)
            bar->setValue(bar->maximum());
        placeBubbles();
        if (AskMessageBubble *bubble = bubbleFor(messageId))
            bubble->update();
        return;
    }
}

void AskMessageList::relayout()
{
    ensureHeights();
    m_tops.resize(m_rows.size());
    int y = loadingHeight();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_tops[i] = y;
        y += m_rows[i].height;
    }
    m_total = y;
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_total - viewport()->height()));
}

void AskMessageList::placeBubbles()
{
    // Passing inputs or geometry to a bubble can bring heightChanged back here while m_bubbles is
    // half emptied. The nested call has to leave at once.
    if (m_placing)
        return;
    m_placing = true;
    const int value = verticalScrollBar()->value();
    const int margin = viewport()->height();
    // One view height of margin on both sides: at value 1000 in a 600 pixel view, rows touching
    // 400 to 2200 get a bubble.
    const int from = value - margin;
    const int to = value + viewport()->height() + margin;
    // Content shorter than the view sits at the bottom, by the composer.
    const int shift = std::max(0, viewport()->height() - m_total);
    QHash<QString, AskMessageBubble *> kept;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows[i];
        if (m_tops[i] + row.height < from || m_tops[i] > to)
            continue;
        const QString &id = row.inputs.message.id;
        // Taking the bubble out leaves in m_bubbles just those no longer wanted, which the loops
        // after this one retire.
        AskMessageBubble *bubble = m_bubbles.take(id);
        if (!bubble) {
            bubble = new AskMessageBubble(m_container, row.inputs, m_attachments.get(), viewport());
            connect(bubble, &AskMessageBubble::retryRequested, this,
                    &AskMessageList::retryRequested);
            connect(bubble, &AskMessageBubble::heightChanged, this, [this, bubble] {
                for (Row &r : m_rows) {
                    if (r.inputs.message.id != bubble->inputs().message.id)
                        continue;
                    const int h = bubble->heightAt(viewport()->width());
                    // An unchanged height ends it here, which keeps a bubble's report from setting
                    // off another layout round.
                    if (h == r.height)
                        return;
                    QScrollBar *bar = verticalScrollBar();
                    const bool atNewest = bar->value() >= bar->maximum() - 4;
                    r.height = h;
                    relayout();
                    if (atNewest)
                        bar->setValue(bar->maximum());
                    placeBubbles();
                    return;
                }
            });
        } else {
            bubble->setInputs(row.inputs);
        }
        bubble->setGeometry(0, m_tops[i] - value + shift, viewport()->width(), row.height);
        bubble->show();
        kept.insert(id, bubble);
    }
    // Deleted later, since this can run inside a signal of the very bubble being dropped; hiding
    // takes it off the screen meanwhile.
    for (AskMessageBubble *gone : std::as_const(m_bubbles))
        gone->deleteLater();
    for (AskMessageBubble *gone : std::as_const(m_bubbles))
        gone->hide();
    m_bubbles = std::move(kept);
    viewport()->update();
    m_placing = false;
}

void AskMessageList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    QScrollBar *bar = verticalScrollBar();
    const bool atNewest = bar->value() >= bar->maximum() - 4;
    relayout();
    if (atNewest)
        bar->setValue(bar->maximum());
    placeBubbles();
}

void AskMessageList::scrollContentsBy(int, int)
{
    placeBubbles();
}

void AskMessageList::paintEvent(QPaintEvent *)
{
    if (!m_loadingOlder)
        return;
    QPainter painter(viewport());
    painter.setPen(theme().scheme.onSurfaceVariant);
    // Uses the same bottom shift as the bubbles, so the loading row stays directly above the first
    // message when the content is shorter than the view.
    const int y = -verticalScrollBar()->value() + std::max(0, viewport()->height() - m_total);
    painter.drawText(QRect(0, y, viewport()->width(), loadingHeight()), Qt::AlignCenter,
                     u"\u2026"_s);
}

} // namespace tavrin::ai_assistant

#include "moc_ask_message_list.cpp"
