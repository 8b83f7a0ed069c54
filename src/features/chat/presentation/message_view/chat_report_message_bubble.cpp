/*
 * Shows one message as a painted bubble in a widget of its own and turns pointer input into the
 * host's actions. Measuring, painting and hit testing all go through one painter with the same
 * message, inputs and context, so a tap lands on what was drawn. New data comes in through update,
 * which also starts and ends inline editing and the expiry tick. The editor, the hover actions and
 * the seen-by anchor are real child widgets laid over the painted geometry, so they are placed
 * again when that geometry changes.
 */
#include "features/chat/presentation/message_view/chat_report_message_bubble.h"

#include "core/time/clock.h"
#include "features/chat/presentation/message_view/bubble_layout.h"
#include "features/chat/presentation/message_view/bubble_link_previews.h"
#include "features/chat/presentation/message_view/bubble_text_actions.h"
#include "features/chat/presentation/message_view/inline_message_editor.h"
#include "features/chat/presentation/message_view/seen_by_content.h"
#include "l10n/app_localizations.h"
#include "shared/layout/screen_size_util.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace tavrin {

// The later members read m_o, since options has been moved from by then.
ChatReportMessageBubble::ChatReportMessageBubble(Options options, QWidget *parent)
    : QWidget(parent)
    , m_o(std::move(options))
    , m_painter(m_o.painter ? m_o.painter : std::make_shared<MessageBubblePainter>())
    , m_previews(std::make_unique<BubbleLinkPreviews>(
          m_o.clock ? *m_o.clock : kitClock(),
          [lookup = m_o.previewLookup](
              const QString &address,
              std::function<void(std::optional<LinkPreview>)> onValue) -> std::shared_ptr<void> {
              // The lookup answers at once, inside the call, so there is no pending request to
              // hand back. Without a lookup no value is ever reported and no preview appears.
              if (lookup)
                  onValue(lookup(address));
              return nullptr;
          },
          [this](const QString &) {
              // A preview card changes the bubble's height, so the layout has to ask for the size
              // again before a repaint is of use. The repaint is written as QWidget::update to
              // tell it from this class's own update.
              updateGeometry();
              QWidget::update();
          }))
{
    setObjectName(QStringLiteral("chatReportMessageBubble"));
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth, as the text wraps differently at each width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    themeController().bind(this, [this](const AppTheme &) {
        updateGeometry();
        QWidget::update();
    });
    // Done by hand here, because the update below compares the message with itself, sees no
    // changed body and so skips this step.
    m_previews->shown(m_o.message.id, m_o.message.message);
    update(m_o.message, m_o.inputs);
}

ChatReportMessageBubble::~ChatReportMessageBubble() = default;

bool ChatReportMessageBubble::hasTranslatableText(const QString &body)
{
    // The qualified name reaches the free function; without it the method would call itself.
    return tavrin::hasTranslatableText(body);
}

// Built afresh for each use, so a resized window or a later clock reading counts at the next
// measure or paint. The picture loaders and attachment views stay unset, which leaves the painter
// its fallbacks and plain file cards.
BubbleLayoutContext ChatReportMessageBubble::context() const
{
    BubbleLayoutContext c;
    c.window = window() ? window()->size() : size();
    c.viewerId = m_o.viewerId;
    c.texts = &AppLocalizations::of(this);
    Clock &clock = m_o.clock ? *m_o.clock : kitClock();
    c.now = clock.now();
    return c;
}

// The host's flags for the tick and "See More" are replaced by whether a callback is really there,
// so neither is offered without a handler. The preview comes from this widget's own lookup and is
// left out while editing.
BubbleInputs ChatReportMessageBubble::effectiveInputs() const
{
    BubbleInputs in = m_o.inputs;
    in.hasTickAction = bool(m_o.actions.onTick);
    in.hasSeeMoreAction = bool(m_o.actions.onSeeMore);
    in.linkPreview = in.isEditing ? std::nullopt : m_previews->previewFor(m_o.message.id);
    return in;
}

void ChatReportMessageBubble::update(ChatMessage message, BubbleInputs inputs)
{
    // These three compare old with new, so they must be read before the message is replaced below.
    const bool wasEditing = m_editor != nullptr;
    const bool bodyChanged = message.message != m_o.message.message;
    const bool hadSeeMore = m_o.message.seeMore;
    m_o.message = std::move(message);
    m_o.inputs = std::move(inputs);
    // Other message types get no inline editor, even when the host marks them as being edited.
    const bool editing = m_o.inputs.isEditing && m_o.message.messageType == MessageType::Text;
    if (editing && !wasEditing) {
        // The callbacks look up the actions when they run, not now, so actions set during an edit
        // are the ones used.
        m_editor = new InlineMessageEditor({[this] {
                                                if (m_o.actions.onCancelEdit)
                                                    m_o.actions.onCancelEdit();
                                            },
                                            [this](QString text) {
                                                if (m_o.actions.onSubmitEdit)
                                                    m_o.actions.onSubmitEdit(std::move(text));
                                            }},
                                           this);
        // A body cut short must not be edited as if it were whole. The editor waits in its loading
        // state until an update brings the message with seeMore cleared. The flag is set before
        // the host is asked, so an answer given within the call is recognised too.
        if (m_o.message.seeMore) {
            m_loadingFullText = true;
            m_editor->setLoadingFullText(true);
            if (m_o.actions.onSeeMore)
                m_o.actions.onSeeMore();
        } else {
            m_editor->setBody(m_o.message.message);
        }
        m_editor->show();
        setHovered(false);
    } else if (editing && m_loadingFullText && hadSeeMore && !m_o.message.seeMore) {
        // Runs once per edit, as the flag is cleared right after. Later updates leave the editor's
        // text alone, so a draft is not overwritten when, say, a reaction arrives.
        m_editor->setBody(m_o.message.message);
        m_loadingFullText = false;
        m_editor->setLoadingFullText(false);
    } else if (!editing && wasEditing) {
        m_loadingFullText = false;
        delete m_editor;
    }
    if (m_editor)
        m_editor->setSaving(m_o.inputs.isSavingEdit);
    if (bodyChanged)
        m_previews->shown(m_o.message.id, m_o.message.message);
    // A missing duration counts as 0, and 1 means deletion after being seen, so neither has
    // seconds to count. A duration of 30 ticks until its clock has fired.
    const bool countsDown = m_o.inputs.expiryClock && !m_o.inputs.expiryClock->isFired &&
                            m_o.message.autoDeleteSeconds.value_or(0) > 1;
    // A tick already running is kept, as restarting it on each update would push back the next
    // second. It only repaints and asks for no new layout.
    if (countsDown && !m_expiryTick.isActive()) {
        Clock &clock = m_o.clock ? *m_o.clock : kitClock();
        m_expiryTick = clock.startRepeating(std::chrono::seconds(1), [this] { QWidget::update(); });
    } else if (!countsDown) {
        m_expiryTick = {};
    }
    updateGeometry();
    placeChildren();
    QWidget::update();
}

void ChatReportMessageBubble::setActions(BubbleActions actions)
{
    m_o.actions = std::move(actions);
    // The hover actions were handed the old callbacks when they were created. They are thrown
    // away, and setHovered is asked again with the current state.
    if (m_hoverActions) {
        delete m_hoverActions;
        setHovered(m_hovered);
    }
    updateGeometry();
    QWidget::update();
}

std::optional<QString> ChatReportMessageBubble::previewAddress() const
{
    return m_previews->addressOf(m_o.message.id);
}

bool ChatReportMessageBubble::isPreviewReady() const
{
    return m_previews->isReady(m_o.message.id);
}

BubbleGeometry ChatReportMessageBubble::bubbleGeometry() const
{
    return m_painter->geometry(m_o.message, effectiveInputs(), context(), rect());
}

int ChatReportMessageBubble::heightForWidth(int width) const
{
    return m_painter->measure(m_o.message, effectiveInputs(), context(), width).height();
}

QSize ChatReportMessageBubble::sizeHint() const
{
    // Before the widget has a width, 600 stands in so that a height can be worked out.
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

bool ChatReportMessageBubble::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const BubbleHit hit =
            m_painter->hitTest(m_o.message, effectiveInputs(), context(), rect(), help->pos());
        const QString tip = bubblePartToolTip(hit, m_o.message, *context().texts);
        // The event counts as handled even without a tip, and a tip left from another part is
        // hidden. Passing the part's rectangle lets Qt drop the tip once the pointer leaves that
        // part.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, hit.rect);
        return true;
    }
    return QWidget::event(event);
}

void ChatReportMessageBubble::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Taken once, so the layout and the expiry countdown use the same clock reading.
    const BubbleLayoutContext c = context();
    BubblePaintState state;
    state.hovered = m_hovered;
    state.now = c.now;
    m_painter->paint(p, m_o.message, effectiveInputs(), c, rect(), state);
}

void ChatReportMessageBubble::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press only remembers its target; the action waits for the release.
    m_pressed = m_painter->hitTest(m_o.message, effectiveInputs(), context(), rect(),
                                   event->position().toPoint());
    event->accept();
}

void ChatReportMessageBubble::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const BubbleHit hit = m_painter->hitTest(m_o.message, effectiveInputs(), context(), rect(),
                                             event->position().toPoint());
    const BubbleHit pressed = m_pressed;
    m_pressed = {};
    // The rectangle is not compared, so a layout change between press and release does not lose
    // the tap. Pressing one reaction chip and releasing on another does nothing, because the keys
    // differ.
    if (hit.part == pressed.part && hit.key == pressed.key && hit.index == pressed.index)
        dispatch(hit);
}

void ChatReportMessageBubble::contextMenuEvent(QContextMenuEvent *event)
{
    // The long press of touch screens: right-click on a desktop.
    if (m_o.inputs.selectedInSelection)
        return;
    const BubbleGeometry g = bubbleGeometry();
    // Checked before the box, and it returns even without a handler, so a right-click on the badge
    // does not open the message's own menu. Positions go to the host in window coordinates.
    if (g.tickBadge && g.tickBadge->contains(event->pos())) {
        if (m_o.actions.onShowReactors)
            m_o.actions.onShowReactors(mapTo(window(), g.tickBadge->center()));
        return;
    }
    if (!m_o.actions.onLongPress)
        return;
    if (!g.box.contains(event->pos()))
        return;
    m_o.actions.onLongPress(mapTo(window(), g.box.topLeft()), g.box.size());
}

void ChatReportMessageBubble::dispatch(const BubbleHit &hit)
{
    const BubbleActions &a = m_o.actions;
    // In selection mode a tap anywhere toggles; links and chips are dead.
    if (m_o.inputs.selectedInSelection) {
        // A tap that hit no part of the bubble leaves the selection as it is.
        if (hit.part != BubblePart::None && a.onToggleSelection)
            a.onToggleSelection();
        return;
    }
    switch (hit.part) {
    case BubblePart::TickBadge:
        if (a.onTick)
            a.onTick();
        break;
    case BubblePart::ReactionChip:
        if (a.onReact)
            a.onReact(hit.key);
        break;
    case BubblePart::ReplyQuote:
        if (a.onReplyTap)
            a.onReplyTap();
        break;
    case BubblePart::BodyLink:
    case BubblePart::LinkPreview:
        if (a.onOpenLink)
            a.onOpenLink(hit.key);
        break;
    case BubblePart::BodyMention:
    case BubblePart::Avatar:
    case BubblePart::SenderName:
        if (a.onOpenProfile)
            a.onOpenProfile(hit.key);
        break;
    case BubblePart::SeeMore:
        // When the text is whole, the part is a collapse toggle: the host flips it if it keeps the
        // expanded state, otherwise the bubble does so itself.
        if (m_o.message.seeMore) {
            // Expanded first, so the full text shows open once it arrives.
            if (a.onSeeMore) {
                if (a.onSetExpanded)
                    a.onSetExpanded(true);
                a.onSeeMore();
            }
        } else if (a.onSetExpanded) {
            a.onSetExpanded(!m_o.inputs.isExpanded);
        } else {
            // Goes through update so that the height and the children follow. The flipped value
            // lasts until the host hands in new inputs, which replace it.
            BubbleInputs next = m_o.inputs;
            next.isExpanded = !next.isExpanded;
            update(m_o.message, next);
        }
        break;
    case BubblePart::SeenByAvatars: toggleSeenBy(hit.rect); break;
    case BubblePart::CopyButton: copyMessage(); break;
    case BubblePart::CommentLine:
        if (a.onOpenComments)
            a.onOpenComments();
        break;
    case BubblePart::TranslationToggle:
        if (a.onToggleTranslation)
            a.onToggleTranslation();
        break;
    case BubblePart::TranslationLanguage:
        if (a.onChangeTranslationLanguage)
            a.onChangeTranslationLanguage();
        break;
    case BubblePart::SelectionCheckBox:
        if (a.onToggleSelection)
            a.onToggleSelection();
        break;
    // Parts without a tap action are listed by name and there is no default, so compilers can warn
    // when a new part is not handled.
    case BubblePart::None:
    case BubblePart::Bubble:
    case BubblePart::BodyKeyword:
    case BubblePart::Attachment:
    case BubblePart::ReadReceipt:
    case BubblePart::ExpiryChip:
    case BubblePart::SideActions: break;
    }
}

void ChatReportMessageBubble::toggleSeenBy(const QRect &target)
{
    // The avatars are painted, not widgets, but the popover needs a widget to hang on. An
    // invisible one is made at the first tap and moved to the tapped rectangle each time. It lets
    // mouse events through, so taps on the avatars still reach the bubble.
    if (!m_seenByAnchor) {
        m_seenByAnchor = new QWidget(this);
        m_seenByAnchor->setObjectName(QStringLiteral("seenByAnchor"));
        m_seenByAnchor->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_seenByAnchor->setAttribute(Qt::WA_NoSystemBackground);
        HoverPopover::Options options = seenByPopoverOptions();
        // The bubble's own taps drive it.
        options.showOnHover = false;
        options.tapToToggle = false;
        m_seenBy = new HoverPopover(m_seenByAnchor, {}, options);
    }
    m_seenByAnchor->setGeometry(target);
    m_seenByAnchor->show();
    // The options are captured by value at the tap, so the content shows the message as it stood
    // then, whenever the popover builds it. This comes before the toggle so that the card does not
    // open with older content.
    m_seenBy->setContent(
        [options = seenByContentOptions(m_o.message)] { return new SeenByContent(options); });
    m_seenBy->tapToggle();
}

QWidget *ChatReportMessageBubble::seenByPopover() const
{
    // Null until the avatars have been tapped for the first time.
    return m_seenBy ? m_seenBy->card() : nullptr;
}

void ChatReportMessageBubble::copyMessage()
{
    // The host hears of a copy only when there was text to put on the clipboard.
    if (copyBubbleMessage(m_o.message.message, m_o.inputs.translation, *context().texts) &&
        m_o.actions.onCopy)
        m_o.actions.onCopy();
}

void ChatReportMessageBubble::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void ChatReportMessageBubble::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // The open menu keeps the hover state: the pointer went to it.
    if (m_hoverActions && m_hoverActions->isMenuOpen())
        return;
    setHovered(false);
}

// Decides for all callers whether the hover state may hold: the window must be of a size with
// hover actions, and the message neither in editing nor selectable. A refused request acts like a
// leave and removes actions still showing. Repeated calls with the same outcome create nothing
// twice.
void ChatReportMessageBubble::setHovered(bool hovered)
{
    const bool hoverActions = ScreenSizeUtil::hasHoverActions(window() ? window()->size() : size());
    const bool allowed = hoverActions && !m_o.inputs.isEditing && !m_o.inputs.selectedInSelection;
    m_hovered = hovered && allowed;
    if (m_hovered && !m_hoverActions) {
        MessageHoverActions::Options o;
        o.actions = m_o.actions;
        o.isMe = m_o.message.isMe;
        o.isPinned = m_o.inputs.isPinned;
        // Covers a local message that is on its way or has failed, while isSending is true for the
        // first alone. A failed one is thus pending but not sending.
        o.optimisticPending =
            m_o.message.isOptimistic() && (m_o.message.status == MessageStatus::Failed ||
                                           m_o.message.status == MessageStatus::Sending);
        o.isSending = m_o.message.status == MessageStatus::Sending;
        m_hoverActions = new MessageHoverActions(std::move(o), this);
        connect(m_hoverActions, &MessageHoverActions::dismissed, this,
                [this] { setHovered(false); });
        // Placed before being shown, so the actions do not flash at a child's default position.
        placeChildren();
        m_hoverActions->show();
    } else if (!m_hovered && m_hoverActions) {
        m_hoverActions->hide();
        // This can run from the widget's own dismissed signal, where deleting it at once would
        // pull it away beneath its caller. Clearing the pointer right after lets the next hover
        // create a new one while the old still waits to be deleted.
        m_hoverActions->deleteLater();
        m_hoverActions = nullptr;
    }
}

void ChatReportMessageBubble::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void ChatReportMessageBubble::placeChildren()
{
    // Reads the stored message and inputs, so callers must set those first. A child whose area is
    // missing from the geometry keeps its place.
    const BubbleGeometry g = bubbleGeometry();
    if (m_editor && g.body)
        m_editor->setGeometry(*g.body);
    if (m_hoverActions && g.sideActions) {
        const QSize s = m_hoverActions->sizeHint();
        // The user's own messages have the actions end where the side room begins, others have
        // them start there. With the room's left edge at 100 and a width of 80, x is 20 for an own
        // message and 100 for another's.
        const int x = m_o.message.isMe ? g.sideActions->left() - s.width() : g.sideActions->left();
        m_hoverActions->setGeometry(
            QRect(QPoint(x, g.sideActions->center().y() - s.height() / 2), s));
    }
}

} // namespace tavrin

#include "moc_chat_report_message_bubble.cpp"
