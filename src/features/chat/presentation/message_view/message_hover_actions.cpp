/*
 * Builds the row of round buttons beside a message and the menu behind its "more" button, both
 * derived from one BubbleActions value. A pending message gets discard and retry buttons instead.
 * Apart from "more", a button or menu row first copies the callback it needs, then calls
 * dismiss(), which closes the menu and emits dismissed(), and only then runs the callback. An open
 * menu is placed in the overlay host or the window and not in this widget, so an application-wide
 * event filter watches for presses elsewhere and the destructor takes the menu down.
 */
#include "features/chat/presentation/message_view/message_hover_actions.h"

#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/menus/action_menu_card.h"
#include "shared/overlay/overlay_host.h"
#include "shared/sheets/elevation_shadow.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

namespace {

constexpr int kHoverButtonSize = 30;
constexpr int kHoverButtonGap = 8;
constexpr int kFailureGap = 6;
// Row height and padding give the menu height that messageMenuPosition() assumes before a card
// exists; the card itself is not asked. If the card's rows change height, these have to follow or
// the menu is misplaced near the window's bottom.
constexpr int kMenuRowHeight = 44;
constexpr int kMenuPadV = 8;
constexpr int kMenuEdge = 8;

// One round button of the hover row (or a failure button).
class HoverRoundButton final : public QAbstractButton {
public:
    HoverRoundButton(QString icon, int glyph, bool failure, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(std::move(icon))
        , m_glyph(glyph)
        , m_failure(failure)
    {
        setFixedSize(kHoverButtonSize, kHoverButtonSize);
        setCursor(Qt::PointingHandCursor);
        // Reachable with Tab, but a click does not take the focus away from where the user was
        // typing.
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        // The tint depends on underMouse() at paint time, so entering and leaving each need a
        // repaint.
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        // A disc of the page's surface would vanish on it: a hairline rim
        // shows the button, a tint answers the pointer.
        QColor disc = m_failure ? AppColors::bubbleFailureDisc() : t.scheme.surface;
        // Keyboard focus gets the same tint as the pointer. Failure buttons keep their own disc,
        // and a disabled button does not react.
        if (!m_failure && isEnabled() && (underMouse() || hasFocus()))
            disc = lerpColor(disc, t.colors.brand, 0.1);
        p.setPen(m_failure ? QPen(Qt::NoPen) : QPen(t.dividerColor, 1));
        p.setBrush(disc);
        // Inset by half a pixel so the 1 px rim, drawn half inside and half outside the outline,
        // is not cut off at the widget's edge.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // A loading button has no icon: its spinner is a child widget over the disc.
        if (m_icon.isEmpty())
            return;
        // Centres the glyph in the button: a 16 px glyph in 30 px starts at 7.
        const qreal g = m_glyph;
        CommonSvg::paint(p, QRectF((width() - g) / 2.0, (height() - g) / 2.0, g, g), m_icon,
                         m_failure ? std::optional<QColor>(t.scheme.error)
                                   : std::optional<QColor>(bubbleOnSurfaceVariant(t)));
    }

private:
    QString m_icon;
    int m_glyph;
    bool m_failure;
};

// Buzz and Select need only their callback; the other entries need their show flag as well. An
// entry that passes is sure to have a callback, and the menu rows rely on that when they call it
// without a check.
bool messageMenuHas(MessageMenuEntry e, const BubbleActions &a)
{
    switch (e) {
    case MessageMenuEntry::Buzz: return bool(a.onBuzz);
    case MessageMenuEntry::Forward: return a.showForwardAction && a.onForward;
    case MessageMenuEntry::Pin: return a.showPinAction && a.onPin;
    case MessageMenuEntry::ShareInformation: return a.showShareInfoAction && a.onShareInfo;
    case MessageMenuEntry::Edit: return a.showEditAction && a.onEdit;
    case MessageMenuEntry::Select: return bool(a.onSelect);
    case MessageMenuEntry::EditHistory: return a.showEditHistoryAction && a.onEditHistory;
    case MessageMenuEntry::ExportMarkdown: return a.showExportMarkdownAction && a.onExportMarkdown;
    case MessageMenuEntry::Delete: return a.showDeleteAction && a.onDelete;
    }
    return false;
}

} // namespace

QList<MessageMenuEntry> messageMenuEntries(const BubbleActions &actions)
{
    QList<MessageMenuEntry> out;
    // The order of this list is the order of the menu's rows.
    for (MessageMenuEntry e :
         {MessageMenuEntry::Buzz, MessageMenuEntry::Forward, MessageMenuEntry::Pin,
          MessageMenuEntry::ShareInformation, MessageMenuEntry::Edit, MessageMenuEntry::Select,
          MessageMenuEntry::EditHistory, MessageMenuEntry::ExportMarkdown,
          MessageMenuEntry::Delete})
        if (messageMenuHas(e, actions))
            out.append(e);
    return out;
}

// The order of the checks is the order of the buttons from the row's start. With only onComment
// and onSelect set, the result is Comment and More, the latter because Select fills the menu.
// Nobody gets the reaction button on their own message.
QList<HoverButton> hoverButtons(const BubbleActions &actions, bool isMe)
{
    QList<HoverButton> out;
    if (actions.onPickReaction && !isMe)
        out.append(HoverButton::Emoji);
    if (actions.onComment)
        out.append(HoverButton::Comment);
    if (actions.onTranslate)
        out.append(HoverButton::Translate);
    // Unlike the callbacks tested above, this is a flag alone, so the button can appear without an
    // onReply and its handler has to check.
    if (actions.showReplyAction)
        out.append(HoverButton::Reply);
    // "More" appears only if the menu would have at least one row, so it never opens an empty
    // card.
    if (!messageMenuEntries(actions).isEmpty())
        out.append(HoverButton::More);
    return out;
}

QString messageMenuLabel(MessageMenuEntry entry, bool isPinned, const AppLocalizations &texts)
{
    switch (entry) {
    case MessageMenuEntry::Buzz: return texts.messageViewBuzz();
    case MessageMenuEntry::Forward: return texts.messageViewForward();
    // The label follows the pin state, while messageMenuIcon() gives the same icon for both.
    case MessageMenuEntry::Pin: return isPinned ? texts.messageViewUnpin() : texts.messageViewPin();
    case MessageMenuEntry::ShareInformation: return texts.messageViewShareInformation();
    case MessageMenuEntry::Edit: return texts.messageViewEdit();
    case MessageMenuEntry::Select: return texts.messageViewSelect();
    case MessageMenuEntry::EditHistory: return texts.messageViewEditHistory();
    case MessageMenuEntry::ExportMarkdown: return texts.messageViewExportMarkdown();
    case MessageMenuEntry::Delete: return texts.messageViewDelete();
    }
    return {};
}

QString messageMenuIcon(MessageMenuEntry entry)
{
    switch (entry) {
    case MessageMenuEntry::Buzz: return QStringLiteral("assets/svgs/buzz_menu_icon.svg");
    case MessageMenuEntry::Forward: return QStringLiteral("assets/svgs/forward_icon.svg");
    case MessageMenuEntry::Pin: return QStringLiteral("assets/svgs/pin_action_icon.svg");
    case MessageMenuEntry::ShareInformation:
        return QStringLiteral("assets/svgs/share_information.svg");
    case MessageMenuEntry::Edit: return QStringLiteral("assets/svgs/edit.svg");
    case MessageMenuEntry::Select: return QStringLiteral("assets/svgs/check_circle_icon.svg");
    case MessageMenuEntry::EditHistory: return QStringLiteral("assets/svgs/edit_history_icon.svg");
    case MessageMenuEntry::ExportMarkdown:
        return QStringLiteral("assets/svgs/file_download_icon.svg");
    case MessageMenuEntry::Delete: return QStringLiteral("assets/svgs/trash_icon.svg");
    }
    return {};
}

// Works in the coordinates of the surface that holds the menu. The menu goes to the left of the
// button for the user's own messages and to the right for others, level with the button's top
// where it fits.
QPoint messageMenuPosition(QPoint moreTopLeft, QSize window, bool isMe, int entryCount)
{
    const int x = moreTopLeft.x();
    const int y = moreTopLeft.y();
    int left;
    if (isMe) {
        // The menu's right edge ends 8 px before the button; in a narrow window the left edge
        // stops at 8 instead of leaving the window.
        left = std::max(kMenuEdge, x - kMessageMenuWidth - kMenuEdge);
    } else {
        left = x + 32 + kMenuEdge;
        // When the right side has too little room, the menu is moved back to end 8 px before the
        // window's right edge.
        if (left + kMessageMenuWidth > window.width() - kMenuEdge)
            left = window.width() - kMessageMenuWidth - kMenuEdge;
    }
    const int height = entryCount * kMenuRowHeight + 2 * kMenuPadV;
    int top = y;
    // Too low to open downwards, the menu grows upwards from the button's bottom edge. Three
    // entries need 3 * 44 + 16 = 148 px; with y = 500 in a window 600 high, 648 exceeds 592, so
    // the top becomes 530 - 148 = 382.
    if (y + height > window.height() - kMenuEdge)
        top = std::max(kMenuEdge, y + 30 - height);
    return {left, top};
}

MessageHoverActions::MessageHoverActions(Options options, QWidget *parent)
    : QWidget(parent)
    , m_o(std::move(options))
{
    setObjectName(QStringLiteral("messageHoverActions"));
    build();
}

MessageHoverActions::~MessageHoverActions()
{
    // The menu's rows capture this object, so an open menu must not outlive it. It is removed here
    // without closeMenu() or dismiss(), and dismissed() is not emitted during destruction.
    if (m_menu) {
        qApp->removeEventFilter(this);
        if (OverlayHost *host = OverlayHost::of(m_menu); host && host->contains(m_menu))
            host->remove(m_menu);
        else
            m_menu->deleteLater();
    }
}

QWidget *MessageHoverActions::button(const QString &icon, std::function<void()> action, int glyph,
                                     const QString &objectName, const QString &label, bool failure,
                                     bool loading)
{
    // Appends to the existing layout, so build() has to create the row first, and the order of the
    // calls is the order on screen. A button without an action is still shown, but disabled; a
    // loading one is disabled too and ignores its action.
    auto *b = new HoverRoundButton(loading ? QString() : icon, glyph, failure, this);
    b->setObjectName(objectName);
    b->setAccessibleName(label);
    b->setToolTip(label);
    if (loading) {
        auto *spinner = new AppLoadingIndicator(16, theme().scheme.error, 2, b);
        spinner->move((kHoverButtonSize - 16) / 2, (kHoverButtonSize - 16) / 2);
        b->setEnabled(false);
    } else if (action) {
        connect(b, &QAbstractButton::clicked, this, std::move(action));
    } else {
        b->setEnabled(false);
    }
    layout()->addWidget(b);
    return b;
}

void MessageHoverActions::build()
{
    const AppLocalizations &l = AppLocalizations::of(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(QMargins());
    const BubbleActions &a = m_o.actions;
    // A pending message shows only these buttons and none of the normal ones. While it is being
    // sent, discard is left out and retry turns into a spinner; otherwise both show, each disabled
    // when its callback is absent.
    if (m_o.optimisticPending) {
        row->setSpacing(kFailureGap);
        if (!m_o.isSending)
            button(QStringLiteral("assets/svgs/trash_icon.svg"),
                   a.onDelete ? std::function<void()>([this] {
                       // Copied before dismiss(), so the call no longer depends on m_o if a
                       // listener of dismissed() destroys this row. The other handlers keep the
                       // same order.
                       const auto act = m_o.actions.onDelete;
                       dismiss();
                       act();
                   })
                              : std::function<void()>(),
                   16, QStringLiteral("discardButton"), l.messageViewDelete(), true);
        button(QStringLiteral("assets/svgs/refresh_icon.svg"),
               a.onRetry && !m_o.isSending ? std::function<void()>([this] {
                   const auto act = m_o.actions.onRetry;
                   dismiss();
                   act();
               })
                                           : std::function<void()>(),
               16, QStringLiteral("retryButton"), l.uiKitRetry(), true, m_o.isSending);
        return;
    }
    row->setSpacing(kHoverButtonGap);
    for (HoverButton kind : hoverButtons(a, m_o.isMe)) {
        switch (kind) {
        case HoverButton::Emoji:
            m_emoji = button(
                QStringLiteral("assets/svgs/laughing_emoji_icon.svg"),
                [this] {
                    // The centre must be read before dismiss(), because a listener may hide the
                    // row and centreOf() gives nothing for a hidden control. Without a centre the
                    // picker has no anchor and is not opened.
                    const auto centre = centreOf(m_emoji);
                    const auto act = m_o.actions.onPickReaction;
                    dismiss();
                    if (centre)
                        act(*centre);
                },
                16, QStringLiteral("emojiButton"), l.chatPageSheetReact());
            break;
        case HoverButton::Comment:
            button(
                QStringLiteral("assets/svgs/comment_line_icon.svg"),
                [this] {
                    // No check is needed before the call: hoverButtons() adds this button only
                    // when the callback is set.
                    const auto act = m_o.actions.onComment;
                    dismiss();
                    act();
                },
                16, QStringLiteral("commentButton"), l.chatPageSheetComment());
            break;
        case HoverButton::Translate:
            button(
                QStringLiteral("assets/svgs/translate_icon.svg"),
                [this] {
                    const auto act = m_o.actions.onTranslate;
                    dismiss();
                    act();
                },
                18, QStringLiteral("translateButton"), l.chatPageSheetTranslate());
            break;
        case HoverButton::Reply:
            button(
                QStringLiteral("assets/svgs/reply_icon.svg"),
                [this] {
                    const auto act = m_o.actions.onReply;
                    dismiss();
                    if (act)
                        act();
                },
                18, QStringLiteral("replyButton"), l.reply());
            break;
        case HoverButton::More:
            // "More" only toggles the menu and does not dismiss, so the hover row stays while the
            // menu is open.
            m_more = button(
                QStringLiteral("assets/svgs/three_dots_icon.svg"), [this] { toggleMenu(); }, 18,
                QStringLiteral("moreButton"), l.pickersMoreActions());
            break;
        }
    }
}

QSize MessageHoverActions::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize();
}

bool MessageHoverActions::isMenuOpen() const
{
    return m_menu != nullptr;
}

// The centre in window coordinates, not screen coordinates: a 30 px button at (100, 50) gives
// (115, 65). A null or hidden control gives none.
std::optional<QPoint> MessageHoverActions::centreOf(const QWidget *control) const
{
    if (!control || !control->isVisible())
        return std::nullopt;
    return control->mapTo(control->window(), QPoint(0, 0)) +
           QPoint(control->width() / 2, control->height() / 2);
}

void MessageHoverActions::toggleMenu()
{
    if (m_menu)
        closeMenu();
    else
        openMenu();
}

void MessageHoverActions::openMenu()
{
    closeMenu();
    // There is no "more" button on a pending message or when the menu would be empty.
    if (!m_more || !m_more->isVisible())
        return;
    const AppLocalizations &l = AppLocalizations::of(this);
    const QList<MessageMenuEntry> entries = messageMenuEntries(m_o.actions);
    OverlayHost *host = OverlayHost::of(this);
    QWidget *surface = host ? host->hostWidget() : window();
    // Both corners are taken in window coordinates and subtracted, because mapTo() needs an
    // ancestor and the surface need not be one of the button. A button at (300, 200) with the
    // surface at (0, 40) lands at (300, 160).
    const QPoint moreInSurface = m_more->mapTo(surface->window(), QPoint(0, 0)) -
                                 surface->mapTo(surface->window(), QPoint(0, 0));
    const QPoint topLeft =
        messageMenuPosition(moreInSurface, surface->size(), m_o.isMe, int(entries.size()));
    // The buzz anchor is read before anything closes.
    QList<ActionMenuRow> rows;
    for (MessageMenuEntry e : entries) {
        // The text carries the enum's numeric value, so renumbering MessageMenuEntry changes it.
        rows.append(ActionMenuRow{QStringLiteral("menuEntry%1").arg(int(e)), messageMenuIcon(e),
                                  messageMenuLabel(e, m_o.isPinned, l),
                                  [this, e] {
                                      // Actions and anchor are taken before dismiss(), for the
                                      // same reason as in the button handlers. The callbacks run
                                      // unchecked because rows exist only for entries that passed
                                      // messageMenuHas(); Buzz is skipped when "more" is no longer
                                      // visible and so has no centre.
                                      const BubbleActions a = m_o.actions;
                                      const auto anchor = centreOf(m_more);
                                      dismiss();
                                      switch (e) {
                                      case MessageMenuEntry::Buzz:
                                          if (anchor)
                                              a.onBuzz(*anchor);
                                          break;
                                      case MessageMenuEntry::Forward: a.onForward(); break;
                                      case MessageMenuEntry::Pin: a.onPin(); break;
                                      case MessageMenuEntry::ShareInformation:
                                          a.onShareInfo();
                                          break;
                                      case MessageMenuEntry::Edit: a.onEdit(); break;
                                      case MessageMenuEntry::Select: a.onSelect(); break;
                                      case MessageMenuEntry::EditHistory: a.onEditHistory(); break;
                                      case MessageMenuEntry::ExportMarkdown:
                                          a.onExportMarkdown();
                                          break;
                                      case MessageMenuEntry::Delete: a.onDelete(); break;
                                      }
                                  },
                                  e == MessageMenuEntry::Delete});
    }
    auto *panel = new ActionMenuCard(std::move(rows), kMessageMenuWidth);
    panel->setObjectName(QStringLiteral("messageMenu"));
    // The card's own top-left is the Part's; its shadow lies around it.
    const int span = actionMenuMetrics(theme()).shadowSpan;
    // Shifts the widget so that the card, not its shadow, lands on topLeft: with a span of 10, a
    // card meant for (200, 100) puts the widget at (190, 90).
    const QPoint cardTopLeft = topLeft - QPoint(span, span);
    m_menu = panel;
    if (host) {
        // The placement ignores the size it is given, so the menu keeps the spot worked out on
        // opening; only the panel's own size is read afresh.
        host->addFloating(panel, OverlayLayer::Popover, [cardTopLeft, panel](QSize) {
            return QRect(cardTopLeft, panel->size());
        });
    } else {
        // Without a host the panel becomes a plain child of the window. A child added to a visible
        // parent stays hidden until show(), and raise() puts it above its siblings.
        panel->setParent(surface);
        panel->move(cardTopLeft);
        panel->show();
        panel->raise();
    }
    // A press anywhere outside the panel ends the hover state and still
    // reaches what lies beneath (another bubble's "more" button, a link).
    qApp->installEventFilter(this);
}

// Closes the menu without emitting dismissed(), so pressing "more" again leaves the hover row in
// place. Does nothing when no menu is open.
void MessageHoverActions::closeMenu()
{
    if (!m_menu)
        return;
    qApp->removeEventFilter(this);
    QWidget *menu = m_menu;
    // Cleared before the panel is removed, so that anything the removal triggers already finds the
    // menu closed.
    m_menu = nullptr;
    if (OverlayHost *host = OverlayHost::of(menu); host && host->contains(menu))
        host->remove(menu);
    else
        menu->deleteLater();
}

// Emits dismissed() even when no menu was open, since the plain buttons end the hover state this
// way too.
void MessageHoverActions::dismiss()
{
    closeMenu();
    Q_EMIT dismissed();
}

bool MessageHoverActions::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and sees events of other objects too. Qt delivers a press
    // to the native window object before the widget, and isWidgetType() passes over that first
    // delivery.
    if (m_menu && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const auto *me = static_cast<QMouseEvent *>(event);
        // Screen coordinates, because the pressed widget can be anywhere and its local position
        // says nothing about the menu.
        const QPoint global = me->globalPosition().toPoint();
        const QRect menuRect(m_menu->mapToGlobal(QPoint(0, 0)), m_menu->size());
        // A press on "more" is left to the button. Dismissing here would close the menu on the
        // press, and the click that follows would find none and open it again.
        const bool onMore =
            m_more && QRect(m_more->mapToGlobal(QPoint(0, 0)), m_more->size()).contains(global);
        if (!menuRect.contains(global) && !onMore)
            dismiss();
    }
    // The press is not consumed, so the widget under the pointer still receives it.
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin

#include "moc_message_hover_actions.cpp"
