#include "features/chat/presentation/message_view/message_hover_actions.h"

#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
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
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr int kHoverButtonSize = 30;
constexpr int kHoverButtonGap = 8;
constexpr int kFailureGap = 6;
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
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(m_failure ? AppColors::bubbleFailureDisc() : t.scheme.surface);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        if (m_icon.isEmpty())
            return;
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

// One entry of the message menu.
class MessageMenuRow final : public QAbstractButton {
public:
    MessageMenuRow(QString icon, QString label, bool destructive, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(std::move(icon))
        , m_destructive(destructive)
    {
        setText(std::move(label));
        setAccessibleName(text());
        setFixedHeight(kMenuRowHeight);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        if (underMouse())
            p.fillRect(rect(), AppColors::withAlpha(t.colors.brand, 0.06));
        const QColor icon = m_destructive ? t.scheme.error : bubbleOnSurfaceVariant(t);
        const QColor label = m_destructive ? t.scheme.error : t.scheme.onSurface;
        const int s = t.iconSize.sm;
        CommonSvg::paint(p, QRectF(t.spacing.lg, (height() - s) / 2.0, s, s), m_icon, icon);
        p.setFont(t.font(t.text.bodyMedium));
        p.setPen(label);
        p.drawText(QRect(t.spacing.lg + s + t.spacing.md, 0, width(), height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QString m_icon;
    bool m_destructive;
};

// The raised panel that holds the entries.
class MessageMenuPanel final : public QWidget {
public:
    explicit MessageMenuPanel(QWidget *parent)
        : QWidget(parent)
    {
        setFixedWidth(kMessageMenuWidth);
        setObjectName(QStringLiteral("messageMenu"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(t.dividerColor, 1));
        p.setBrush(t.scheme.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.radius.md, t.radius.md);
    }
};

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
    for (MessageMenuEntry e :
         {MessageMenuEntry::Buzz, MessageMenuEntry::Forward, MessageMenuEntry::Pin,
          MessageMenuEntry::ShareInformation, MessageMenuEntry::Edit, MessageMenuEntry::Select,
          MessageMenuEntry::EditHistory, MessageMenuEntry::ExportMarkdown,
          MessageMenuEntry::Delete})
        if (messageMenuHas(e, actions))
            out.append(e);
    return out;
}

QList<HoverButton> hoverButtons(const BubbleActions &actions, bool isMe)
{
    QList<HoverButton> out;
    if (actions.onPickReaction && !isMe)
        out.append(HoverButton::Emoji);
    if (actions.onComment)
        out.append(HoverButton::Comment);
    if (actions.onTranslate)
        out.append(HoverButton::Translate);
    if (actions.showReplyAction)
        out.append(HoverButton::Reply);
    if (!messageMenuEntries(actions).isEmpty())
        out.append(HoverButton::More);
    return out;
}

QString messageMenuLabel(MessageMenuEntry entry, bool isPinned, const AppLocalizations &texts)
{
    switch (entry) {
    case MessageMenuEntry::Buzz: return texts.messageViewBuzz();
    case MessageMenuEntry::Forward: return texts.messageViewForward();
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

QPoint messageMenuPosition(QPoint moreTopLeft, QSize window, bool isMe, int entryCount)
{
    const int x = moreTopLeft.x();
    const int y = moreTopLeft.y();
    int left;
    if (isMe) {
        left = std::max(kMenuEdge, x - kMessageMenuWidth - kMenuEdge);
    } else {
        left = x + 32 + kMenuEdge;
        if (left + kMessageMenuWidth > window.width() - kMenuEdge)
            left = window.width() - kMessageMenuWidth - kMenuEdge;
    }
    const int height = entryCount * kMenuRowHeight + 2 * kMenuPadV;
    int top = y;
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
    if (m_menu) {
        qApp->removeEventFilter(this);
        if (OverlayHost *host = OverlayHost::of(m_menu); host && host->contains(m_menu))
            host->remove(m_menu);
        else
            m_menu->deleteLater();
    }
}

QWidget *MessageHoverActions::button(const QString &icon, std::function<void()> action, int glyph,
                                     const QString &objectName, bool failure, bool loading)
{
    auto *b = new HoverRoundButton(loading ? QString() : icon, glyph, failure, this);
    b->setObjectName(objectName);
    b->setAccessibleName(objectName);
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
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(QMargins());
    const BubbleActions &a = m_o.actions;
    if (m_o.optimisticPending) {
        row->setSpacing(kFailureGap);
        if (!m_o.isSending)
            button(QStringLiteral("assets/svgs/trash_icon.svg"),
                   a.onDelete ? std::function<void()>([this] {
                       const auto act = m_o.actions.onDelete;
                       dismiss();
                       act();
                   })
                              : std::function<void()>(),
                   16, QStringLiteral("discardButton"), true);
        button(QStringLiteral("assets/svgs/refresh_icon.svg"),
               a.onRetry && !m_o.isSending ? std::function<void()>([this] {
                   const auto act = m_o.actions.onRetry;
                   dismiss();
                   act();
               })
                                           : std::function<void()>(),
               16, QStringLiteral("retryButton"), true, m_o.isSending);
        return;
    }
    row->setSpacing(kHoverButtonGap);
    for (HoverButton kind : hoverButtons(a, m_o.isMe)) {
        switch (kind) {
        case HoverButton::Emoji:
            m_emoji = button(
                QStringLiteral("assets/svgs/laughing_emoji_icon.svg"),
                [this] {
                    const auto centre = centreOf(m_emoji);
                    const auto act = m_o.actions.onPickReaction;
                    dismiss();
                    if (centre)
                        act(*centre);
                },
                16, QStringLiteral("emojiButton"));
            break;
        case HoverButton::Comment:
            button(
                QStringLiteral("assets/svgs/comment_line_icon.svg"),
                [this] {
                    const auto act = m_o.actions.onComment;
                    dismiss();
                    act();
                },
                16, QStringLiteral("commentButton"));
            break;
        case HoverButton::Translate:
            button(
                QStringLiteral("assets/svgs/translate_icon.svg"),
                [this] {
                    const auto act = m_o.actions.onTranslate;
                    dismiss();
                    act();
                },
                18, QStringLiteral("translateButton"));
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
                18, QStringLiteral("replyButton"));
            break;
        case HoverButton::More:
            m_more = button(
                QStringLiteral("assets/svgs/three_dots_icon.svg"), [this] { toggleMenu(); }, 18,
                QStringLiteral("moreButton"));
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
    if (!m_more || !m_more->isVisible())
        return;
    const AppLocalizations &l = AppLocalizations::of(this);
    const QList<MessageMenuEntry> entries = messageMenuEntries(m_o.actions);
    OverlayHost *host = OverlayHost::of(this);
    QWidget *surface = host ? host->hostWidget() : window();
    const QPoint moreInSurface = m_more->mapTo(surface->window(), QPoint(0, 0)) -
                                 surface->mapTo(surface->window(), QPoint(0, 0));
    const QPoint topLeft =
        messageMenuPosition(moreInSurface, surface->size(), m_o.isMe, int(entries.size()));
    // The buzz anchor is read before anything closes.
    auto *panel = new MessageMenuPanel(nullptr);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, kMenuPadV, 0, kMenuPadV);
    column->setSpacing(0);
    for (MessageMenuEntry e : entries) {
        auto *row = new MessageMenuRow(messageMenuIcon(e), messageMenuLabel(e, m_o.isPinned, l),
                                       e == MessageMenuEntry::Delete, panel);
        row->setObjectName(QStringLiteral("menuEntry%1").arg(int(e)));
        column->addWidget(row);
        connect(row, &QAbstractButton::clicked, this, [this, e] {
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
            case MessageMenuEntry::ShareInformation: a.onShareInfo(); break;
            case MessageMenuEntry::Edit: a.onEdit(); break;
            case MessageMenuEntry::Select: a.onSelect(); break;
            case MessageMenuEntry::EditHistory: a.onEditHistory(); break;
            case MessageMenuEntry::ExportMarkdown: a.onExportMarkdown(); break;
            case MessageMenuEntry::Delete: a.onDelete(); break;
            }
        });
    }
    panel->adjustSize();
    m_menu = panel;
    if (host) {
        host->addFloating(panel, OverlayLayer::Popover,
                          [topLeft, panel](QSize) { return QRect(topLeft, panel->sizeHint()); });
    } else {
        panel->setParent(surface);
        panel->move(topLeft);
        panel->show();
        panel->raise();
    }
    // A press anywhere outside the panel ends the hover state and still
    // reaches what lies beneath (another bubble's "more" button, a link).
    qApp->installEventFilter(this);
}

void MessageHoverActions::closeMenu()
{
    if (!m_menu)
        return;
    qApp->removeEventFilter(this);
    QWidget *menu = m_menu;
    m_menu = nullptr;
    if (OverlayHost *host = OverlayHost::of(menu); host && host->contains(menu))
        host->remove(menu);
    else
        menu->deleteLater();
}

void MessageHoverActions::dismiss()
{
    closeMenu();
    Q_EMIT dismissed();
}

bool MessageHoverActions::eventFilter(QObject *watched, QEvent *event)
{
    if (m_menu && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const auto *me = static_cast<QMouseEvent *>(event);
        const QPoint global = me->globalPosition().toPoint();
        const QRect menuRect(m_menu->mapToGlobal(QPoint(0, 0)), m_menu->size());
        const bool onMore =
            m_more && QRect(m_more->mapToGlobal(QPoint(0, 0)), m_more->size()).contains(global);
        if (!menuRect.contains(global) && !onMore)
            dismiss();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin

#include "moc_message_hover_actions.cpp"
