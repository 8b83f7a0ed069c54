#pragma once

#include "features/ai_assistant/presentation/ask_message_bubble.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace tavrin {
class ProviderContainer;
}

namespace tavrin::ai_assistant {

class AskAttachmentViews;

/// The messages of a conversation, oldest at the top and the newest at the
/// bottom. Bubbles exist only for the rows in view and a screen's margin on
/// each side; every other row is a cached height per message and width, so
/// a long conversation costs one widget per visible row. A row whose inputs
/// did not change keeps its height, so an answer streaming at the bottom
/// never lays out the messages above it again. Held at the newest end while
/// it is there; otherwise the first row in view stays put when rows come.
class AskMessageList final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit AskMessageList(ProviderContainer &container, QWidget *parent = nullptr);
    ~AskMessageList() override;

    /// Oldest first; `loadingOlder` adds the loading row at the top.
    void setRows(QList<AskBubbleInputs> rows, bool loadingOlder);
    void scrollToNewest();

    /// The bubbles that exist now (the rows in view and the margin).
    [[nodiscard]] int bubbleCount() const { return int(m_bubbles.size()); }
    [[nodiscard]] AskMessageBubble *bubbleFor(const QString &messageId) const;
    /// Heights measured without a bubble so far.
    [[nodiscard]] int measuredRows() const { return m_measures; }
    [[nodiscard]] int rowCount() const { return int(m_rows.size()); }

signals:
    void retryRequested(const QString &messageId);
    /// The view came within 200 pixels of the oldest end.
    void nearOldestEnd();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Row {
        AskBubbleInputs inputs;
        int height = -1;
        int width = -1;
    };

    void relayout();
    /// One message's attachments changed size.
    void remeasure(const QString &messageId);
    void ensureHeights();
    void placeBubbles();
    [[nodiscard]] int loadingHeight() const { return m_loadingOlder ? 40 : 0; }

    ProviderContainer &m_container;
    std::vector<Row> m_rows;
    std::vector<int> m_tops;
    int m_total = 0;
    bool m_loadingOlder = false;
    bool m_placing = false;
    int m_measures = 0;
    QHash<QString, AskMessageBubble *> m_bubbles;
    std::shared_ptr<AskAttachmentViews> m_attachments;
};

} // namespace tavrin::ai_assistant
