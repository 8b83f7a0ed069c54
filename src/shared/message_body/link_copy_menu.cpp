/*
 * Builds the popup menu for a link in a message body and carries out its single copy action.
 * showLinkCopyMenu wraps a custom-painted row in a widget action, and the row's callback closes
 * the menu before writing the clipboard. The callback keeps its own copy of the text and guarded
 * pointers to the view and menu, because either widget may be gone by the time it runs. A toast
 * reports the outcome only while the view still exists.
 */
#include "shared/message_body/link_copy_menu.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/logging.h"
#include "shared/theme/theme_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidgetAction>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The link's copy entry: at least this wide, always this tall.
constexpr int kLinkChipMinWidth = 160;
constexpr int kLinkChipHeight = 32;

// The one entry of a link's copy menu: 32 high, the copy icon and the label,
// filled with the brand colour while the pointer is over it.
class DeltaLinkCopyMenuRow final : public QWidget {
public:
    DeltaLinkCopyMenuRow(QString label, std::function<void()> onChoose, QWidget *parent)
        : QWidget(parent)
        , m_label(std::move(label))
        , m_onChoose(std::move(onChoose))
    {
        setObjectName(u"deltaLinkCopyEntry"_s);
        setAccessibleName(m_label);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        const AppTheme &t = theme();
        // Label, icon, gap and 10 pixels of padding on each side. A 100 pixel label with a 16
        // pixel icon and an 8 pixel gap gives 144, which is then raised to the minimum of 160.
        const int width = QFontMetrics(t.font(t.text.caption)).horizontalAdvance(m_label) +
                          t.iconSize.sm + t.spacing.sm + 2 * 10;
        setFixedSize(std::max(width, kLinkChipMinWidth), kLinkChipHeight);
    }

    [[nodiscard]] const QString &label() const { return m_label; }
    void choose()
    {
        // Calling an empty std::function would throw, so a row without a callback ignores the
        // choice.
        if (m_onChoose)
            m_onChoose();
    }

protected:
    void enterEvent(QEnterEvent *) override
    {
        m_hovered = true;
        update();
    }
    void leaveEvent(QEvent *) override
    {
        m_hovered = false;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The widget that took the press also gets the release, even outside its bounds, so
        // dragging off the row before letting go cancels the choice.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            choose();
    }
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = m_hovered ? t.scheme.onPrimary : t.scheme.onSurface;
        if (m_hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(t.colors.brand);
            painter.drawRoundedRect(QRectF(rect()), t.radius.sm, t.radius.sm);
        }
        const qreal icon = t.iconSize.sm;
        CommonSvg::paint(painter, QRectF(10, (height() - icon) / 2, icon, icon),
                         u"assets/svgs/copy_icon.svg"_s, ink);
        painter.setFont(t.font(t.text.caption));
        painter.setPen(ink);
        // The left edge repeats the padding, icon and gap summed in the constructor; change both
        // together or the label no longer fits the fixed width.
        painter.drawText(QRectF(10 + icon + t.spacing.sm, 0, width(), height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }

private:
    QString m_label;
    std::function<void()> m_onChoose;
    bool m_hovered = false;
};

QString deltaContentCopyLabel(LinkKind kind, const AppLocalizations &texts)
{
    switch (kind) {
    case LinkKind::Email: return texts.messageBodyCopyEmailAddress();
    case LinkKind::Phone: return texts.messageBodyCopyPhoneNumber();
    case LinkKind::Url:
    case LinkKind::None: return texts.messageBodyCopyLinkAddress();
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a kind is added.
    return texts.messageBodyCopyLinkAddress();
}

// The view matters only for the toast: if it has been destroyed, the text is still copied,
// silently.
void deltaContentCopyToClipboard(QPointer<QWidget> view, const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        qCWarning(lcUiKit) << "[DeltaContent] Failed to copy link to clipboard";
        if (view) {
            AppToast::Options failed;
            failed.isError = true;
            AppToast::show(AppLocalizations::of(view).messageBodyCopyFailed(), failed);
        }
        return;
    }
    clipboard->setText(text);
    if (view) {
        AppToast::Options copied;
        copied.isSuccess = true;
        AppToast::show(AppLocalizations::of(view).messageBodyCopied(), copied);
    }
}

} // namespace

QMenu *showLinkCopyMenu(QWidget *owner, const DeltaLinkArea &link, QPoint globalPos)
{
    // Copied because the callback runs after this function has returned, when the caller's link
    // may no longer exist.
    const QString text = link.text;
    auto *menu = new QMenu(owner);
    menu->setObjectName(u"deltaLinkMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setContentsMargins(0, theme().spacing.xs, 0, theme().spacing.xs);
    auto *action = new QWidgetAction(menu);
    const QPointer<QWidget> view(owner);
    const QPointer<QMenu> menuGuard(menu);
    auto *row = new DeltaLinkCopyMenuRow(
        deltaContentCopyLabel(link.kind, AppLocalizations::of(owner)),
        [view, menuGuard, text] {
            // The row handles the mouse itself and never triggers the action, so the menu has to
            // be closed by hand.
            if (menuGuard)
                menuGuard->close();
            deltaContentCopyToClipboard(view, text);
        },
        menu);
    // The action takes ownership of the row here.
    action->setDefaultWidget(row);
    menu->addAction(action);
    // popup returns at once, so the caller receives an open menu that stays valid only until it
    // closes.
    menu->popup(globalPos);
    return menu;
}

} // namespace tavrin
