#include "features/chat/presentation/chat_page/chat_row_hover_card.h"

#include "features/chat/presentation/chat_page/message_list_view.h"
#include "shared/layout/screen_size_util.h"

#include <QEvent>
#include <QMouseEvent>

namespace tavrin {

namespace {

// The anchor's size when the renderer gives no rectangle for the part.
constexpr int kRowHoverAnchorSide = 24;

} // namespace

ChatRowHoverCard::ChatRowHoverCard(MessageListView *list, Options options)
    : m_list(list)
    , m_options(std::move(options))
{
    QWidget *viewport = list->viewport();
    auto *anchor = new QWidget(viewport);
    anchor->setObjectName(m_options.anchorName);
    // Clicks and hover stay the list's: the anchor only gives the card a place.
    anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    anchor->setAttribute(Qt::WA_NoSystemBackground);
    anchor->resize(kRowHoverAnchorSide, kRowHoverAnchorSide);
    anchor->show();
    m_anchor = anchor;
    HoverPopover::Options popover = m_options.popover;
    // The pointer over the painted part drives it, not the anchor's own events.
    popover.showOnHover = false;
    popover.tapToToggle = false;
    m_popover = new HoverPopover(anchor, {}, popover);
    viewport->setMouseTracking(true);
    viewport->installEventFilter(this);
}

ChatRowHoverCard::~ChatRowHoverCard()
{
    // The anchor and its popover are the card's, though the viewport holds them.
    delete m_anchor;
}

bool ChatRowHoverCard::isShown() const
{
    return m_anchor && m_popover->isShown();
}

QWidget *ChatRowHoverCard::card() const
{
    return m_anchor ? m_popover->card() : nullptr;
}

QRect ChatRowHoverCard::anchorRect() const
{
    return m_anchor ? m_anchor->geometry() : QRect();
}

bool ChatRowHoverCard::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list && watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseMove)
            pointerAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave)
            leave();
    }
    return QObject::eventFilter(watched, event);
}

bool ChatRowHoverCard::standBy(int index, const ChatRowHit &hit, QPoint viewportPoint)
{
    if (!m_list || !m_anchor || !m_options.cardFor)
        return false;
    std::optional<HoverPopover::ContentFactory> content = m_options.cardFor(hit);
    if (!content)
        return false;
    // The same part on another row is another place: the card follows it.
    const bool same =
        m_hit.kind == hit.kind && m_hit.key == hit.key && m_hit.messageId == hit.messageId;
    if (!same || !m_popover->isShown()) {
        m_popover->hardHide();
        m_popover->setContent(std::move(*content));
        m_hit = hit;
        // The card stands by the part itself, so it sits still while the
        // pointer moves over it.
        const QRect area = hit.area.translated(m_list->rowRect(index).topLeft());
        m_anchor->setGeometry(
            !area.isEmpty()
                ? area
                : QRect(viewportPoint - QPoint(kRowHoverAnchorSide / 2, kRowHoverAnchorSide / 2),
                        QSize(kRowHoverAnchorSide, kRowHoverAnchorSide)));
    }
    return true;
}

void ChatRowHoverCard::pointerAt(QPoint viewportPoint)
{
    if (!m_list || !ScreenSizeUtil::isDesktopSize(m_list))
        return;
    const auto hit = m_list->hitAt(viewportPoint);
    if (!hit || !standBy(hit->first, hit->second, viewportPoint)) {
        leave();
        return;
    }
    m_popover->show();
}

void ChatRowHoverCard::leave()
{
    // A tapped card stays until tapped again or dismissed.
    if (m_anchor && m_popover->isShown() && !m_popover->isPinned())
        m_popover->scheduleHide();
}

bool ChatRowHoverCard::tap(int index, const ChatRowHit &hit)
{
    if (!m_list)
        return false;
    const QPoint centre = hit.area.translated(m_list->rowRect(index).topLeft()).center();
    if (!standBy(index, hit, centre))
        return false;
    m_popover->tapToggle();
    return true;
}

} // namespace tavrin

#include "moc_chat_row_hover_card.cpp"
