#pragma once

#include "features/chat/domain/chat_message.h"
#include "shared/overlay/hover_popover.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace tavrin {

class AppLocalizations;

/// What the seen-by tooltip shows: "3 Seen " over the readers beside
/// "2 Unseen " over the others (the counts as given, not the lists' lengths),
/// a rule between the columns, and a closing rule when the message has reactions.
class SeenByContent final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<SeenBy> seenBy;
        QList<SeenBy> unseenBy;
        qint64 seenCount = 0;
        qint64 unseenCount = 0;
        qint64 reactsCount = 0;
    };
    explicit SeenByContent(Options options, QWidget *parent = nullptr);
    ~SeenByContent() override;

    /// "3 Seen ": the count, a blank, the label and a blank.
    [[nodiscard]] static QString heading(qint64 count, const QString &label);
    /// The name a row shows: "Unknown member" for an empty one.
    [[nodiscard]] QString rowName(const SeenBy &entry) const;

    /// Above the target when its top edge is at or below the window's middle.
    [[nodiscard]] static bool opensAbove(int targetTop, int windowHeight);

private:
    Options m_o;
};

/// The seen-by lists and counts of a message.
[[nodiscard]] SeenByContent::Options seenByContentOptions(const ChatMessage &message);
/// The seen-by card's popover: above its target in the window's lower half,
/// below it in the upper half, at most 520 × 360 (the lists scroll beyond),
/// 20 and 16 of room inside.
[[nodiscard]] HoverPopover::Options seenByPopoverOptions();

/// The banner above the composer while the user writes a reply: the accent
/// bar, the quoted message's media box, "Replying to <name>" over one line of
/// its body, and the cross that cancels.
class ReplyPreviewBanner final : public QWidget {
    Q_OBJECT
public:
    ReplyPreviewBanner(ChatMessage quoted, std::function<void()> onCancel,
                       QWidget *parent = nullptr);
    ~ReplyPreviewBanner() override;

    [[nodiscard]] QString title() const;
    /// The quoted line: the media label for a message without text of its
    /// own ("Image", the file name, "Voice message"), else its readable text.
    [[nodiscard]] QString quotedLine() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] QRect crossRect() const;

    ChatMessage m_quoted;
    std::function<void()> m_onCancel;
};

/// The quoted line of a reply (the media label, or none to show the body).
[[nodiscard]] QString replyQuoteMediaLabel(const QList<Attachment> &attachments,
                                           const QString &body, const AppLocalizations &texts);

} // namespace tavrin
