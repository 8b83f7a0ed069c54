#include "features/chat/presentation/chat_page/chat_page_sender_card.h"

#include "core/state/provider_container.h"
#include "features/chat/domain/sender_profile_port.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "shared/layout/screen_size_util.h"
#include "shared/overlay/hover_popover.h"

#include <QEvent>
#include <QMouseEvent>

namespace tavrin {

namespace {

constexpr int kSenderCardAnchorSide = 24;

} // namespace

ChatPageSenderCard::ChatPageSenderCard(ProviderContainer &container, MessageListView *list,
                                       std::function<QString()> slug, MessageLookup findMessage)
    : m_container(container)
    , m_list(list)
    , m_slug(std::move(slug))
    , m_findMessage(std::move(findMessage))
{
    QWidget *viewport = list->viewport();
    auto *anchor = new QWidget(viewport);
    anchor->setObjectName(QStringLiteral("senderCardAnchor"));
    // Clicks and hover stay the list's: the anchor only gives the card a place.
    anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    anchor->setAttribute(Qt::WA_NoSystemBackground);
    anchor->resize(kSenderCardAnchorSide, kSenderCardAnchorSide);
    anchor->show();
    m_anchor = anchor;
    HoverPopover::Options options;
    options.padding = QMargins();
    options.showOnHover = false;
    m_popover = new HoverPopover(anchor, {}, options);
    viewport->setMouseTracking(true);
    viewport->installEventFilter(this);
}

ChatPageSenderCard::~ChatPageSenderCard()
{
    // The anchor and its popover are the card's, though the viewport holds them.
    delete m_anchor;
}

QString ChatPageSenderCard::shownMemberId() const
{
    return m_popover && m_popover->isShown() ? m_memberId : QString();
}

QWidget *ChatPageSenderCard::card() const
{
    return m_popover ? m_popover->card() : nullptr;
}

QRect ChatPageSenderCard::anchorRect() const
{
    return m_anchor ? m_anchor->geometry() : QRect();
}

bool ChatPageSenderCard::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list && watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseMove)
            pointerAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave)
            leave();
    }
    return QObject::eventFilter(watched, event);
}

void ChatPageSenderCard::pointerAt(QPoint viewportPoint)
{
    if (!m_list || !m_anchor || !ScreenSizeUtil::isDesktopSize(m_list))
        return;
    const auto hit = m_list->hitAt(viewportPoint);
    if (!hit || hit->second.kind != ChatRowHitKind::Avatar || hit->second.key.isEmpty()) {
        leave();
        return;
    }
    const SenderProfileCardFactory factory = m_container.read(senderProfileCardFactoryProvider);
    if (!factory)
        return;
    const QString memberId = hit->second.key;
    // The same sender's avatar on another row is another place: the card follows it.
    if (memberId != m_memberId || hit->second.messageId != m_messageId || !m_popover->isShown()) {
        m_popover->hardHide();
        SenderProfileRequest request{m_slug(), memberId, QString(), std::nullopt};
        if (const std::optional<ChatMessage> message = m_findMessage(hit->second.messageId)) {
            request.name = message->senderName;
            request.photo = message->senderAvatar;
        }
        ProviderContainer *container = &m_container;
        m_popover->setContent(
            [container, factory, request] { return factory(*container, request); });
        m_memberId = memberId;
        m_messageId = hit->second.messageId;
        // The card stands by the avatar (or the name or chip) itself, so it
        // sits still while the pointer moves over it.
        const QRect area = hit->second.area.translated(m_list->rowRect(hit->first).topLeft());
        m_anchor->setGeometry(!area.isEmpty()
                                  ? area
                                  : QRect(viewportPoint - QPoint(kSenderCardAnchorSide / 2,
                                                                 kSenderCardAnchorSide / 2),
                                          QSize(kSenderCardAnchorSide, kSenderCardAnchorSide)));
    }
    m_popover->show();
}

void ChatPageSenderCard::leave()
{
    if (m_popover && m_popover->isShown())
        m_popover->scheduleHide();
}

} // namespace tavrin

#include "moc_chat_page_sender_card.cpp"
