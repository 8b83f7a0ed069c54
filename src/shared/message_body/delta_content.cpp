/*
 * Shows one message body either as a layout taken from the context's cache and painted here, or,
 * when the delta has block formatting, as a read-only rich text view placed as a child. Theme
 * changes, context changes, resizes and show events lead to rebuild(), which reads the environment
 * and replaces the layout when its key differs. The input handlers turn points into hits on the
 * current layout and keep the selection, the pressed link and the hovered link as positions in it,
 * so applyLayout() drops them with the old layout. Clicked links in both views end in
 * openBodyLink().
 */
#include "shared/message_body/delta_content.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/logging.h"
#include "shared/message_body/delta_body_document.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/rich_text/quill_text_edit.h"
#include "shared/theme/theme_controller.h"
#include "utils/rich_text/mention_embeds.h"
#include "utils/rich_text/quill_delta_parser.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The link chip under a message: at least this wide, always this tall.
constexpr int kLinkChipMinWidth = 160;
constexpr int kLinkChipHeight = 32;
// An empty body still takes a pixel, so that its row keeps a place.
constexpr QSize kSmallestDeltaBox{1, 1};

const AppLocalizations &deltaContentTexts(const QWidget *widget)
{
    return AppLocalizations::of(widget);
}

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
        // The last term is a padding of 10 at either end, matching the 10 at which paintEvent()
        // starts the icon. A label 100 wide with an icon of 16 and a gap of 8 needs 144, which the
        // minimum below raises to 160.
        const int width = QFontMetrics(t.font(t.text.caption)).horizontalAdvance(m_label) +
                          t.iconSize.sm + t.spacing.sm + 2 * 10;
        setFixedSize(std::max(width, kLinkChipMinWidth), kLinkChipHeight);
    }

    [[nodiscard]] const QString &label() const { return m_label; }
    void choose()
    {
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
        // A release outside the row chooses nothing, so a press can be taken back by moving away
        // before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            choose();
    }
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Icon and label share one ink, switched together with the background so both stay
        // readable on the brand colour.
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
    // There is no default case, so a compiler can warn when a kind is added; the return after the
    // switch serves values outside the enumerators.
    switch (kind) {
    case LinkKind::Email: return texts.messageBodyCopyEmailAddress();
    case LinkKind::Phone: return texts.messageBodyCopyPhoneNumber();
    case LinkKind::Url:
    case LinkKind::None: return texts.messageBodyCopyLinkAddress();
    }
    return texts.messageBodyCopyLinkAddress();
}

// The view is a guarded pointer because the copy runs later, from a menu entry. If the view is
// gone by then the text is still copied and just the toast is left out.
void deltaContentCopyToClipboard(QPointer<QWidget> view, const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        qCWarning(lcUiKit) << "[DeltaContent] Failed to copy link to clipboard";
        if (view) {
            AppToast::Options failed;
            failed.isError = true;
            AppToast::show(deltaContentTexts(view).messageBodyCopyFailed(), failed);
        }
        return;
    }
    clipboard->setText(text);
    if (view) {
        AppToast::Options copied;
        copied.isSuccess = true;
        AppToast::show(deltaContentTexts(view).messageBodyCopied(), copied);
    }
}

} // namespace

// Views made this way share the process-wide context, and with it one cache, one launcher and one
// chosen message.
DeltaContent::DeltaContent(DeltaContentInputs inputs, QWidget *parent)
    : DeltaContent(std::move(inputs), deltaContentContext(), parent)
{
}

DeltaContent::DeltaContent(DeltaContentInputs inputs, DeltaContentContext &context, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_context(&context)
{
    // The inputs never change: whether the body needs the block view is
    // decided once, so a rebuild with an equal key parses nothing.
    if (!m_inputs.isPreview() && m_inputs.text.startsWith(u'[')) {
        // A text that starts like a delta may still fail to decode; ops is then empty and the body
        // takes the painted path.
        const auto ops = QuillDeltaParser::tryDecodeDelta(m_inputs.text);
        m_isBlock = ops && deltaOpsHaveBlockFormat(*ops);
    }
    setObjectName(u"deltaContent"_s);
    // Without tracking, move events would come only while a button is held, and links would not
    // light up under a resting hand.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Naming this widget as the receiver ends the connection with it, so the lambda cannot run on
    // a destroyed view.
    connect(&context, &DeltaContentContext::changed, this, [this] { rebuild(); });
    themeController().bind(this, [this](const AppTheme &) { rebuild(); });
    rebuild();
}

DeltaContent::~DeltaContent() = default;

QuillTextEdit *DeltaContent::richView() const
{
    return m_richView;
}

DeltaContentEnvironment DeltaContent::currentEnvironment() const
{
    const AppTheme &t = theme();
    DeltaContentEnvironment environment;
    environment.dark = t.isDark();
    environment.textScale = t.textScaleFactor;
    if (m_context)
        environment.selfId = m_context->selfId();
    // The order matters: an input that is not selectable wins over everything else. After that,
    // alwaysSelectable or a desktop-sized window is enough, and a narrow window allows selection
    // just in the message the context names.
    if (!m_inputs.selectable) {
        environment.selectable = false;
    } else if (m_inputs.alwaysSelectable || ScreenSizeUtil::isDesktopSize(this)) {
        environment.selectable = true;
    } else {
        // The id is tested first because two empty optionals compare equal: a body without an id
        // would otherwise become selectable whenever no message is chosen.
        environment.selectable =
            m_inputs.messageId && m_context && m_context->selectedMessageId() == m_inputs.messageId;
    }
    return environment;
}

int DeltaContent::layoutWidth() const
{
    // Zero is also the width sizeHint() asks for to get the natural size, so a widget without room
    // yet is keyed the same way.
    return width() > 0 ? width() : 0;
}

void DeltaContent::rebuild()
{
    const DeltaContentEnvironment environment = currentEnvironment();
    if (m_isBlock) {
        // The width plays no part here, because the text edit rewraps itself when resizeEvent()
        // gives it new geometry. Recreating the view on each resize would lose the user's
        // selection and scroll state.
        if (m_hasBuilt && m_richView && environment == m_environment)
            return;
        m_environment = environment;
        m_hasBuilt = true;
        showBlockView();
        return;
    }
    if (!m_context)
        return;
    const DeltaLayoutKey key = DeltaLayoutKey::of(m_inputs, environment, layoutWidth());
    // Stored before the memo test, since the input handlers read `selectable` from it even when
    // the key proves equal and the layout stays.
    m_environment = environment;
    m_hasBuilt = true;
    // The one-entry memo: an equal key keeps the very same layout.
    if (m_layout && m_layout->key() == key)
        return;
    applyLayout(m_context->cache().layoutFor(key));
}

void DeltaContent::applyLayout(DeltaLayoutPtr layout)
{
    // updateGeometry() makes the parent arrange its children again, which can resize this widget
    // and lead back to rebuild(). Asking for it only when the size differs keeps that round short.
    const bool resized = !m_layout || !layout || m_layout->size() != layout->size();
    m_layout = std::move(layout);
    // These refer to the old layout's text and link list and could point elsewhere, or past the
    // end, in the new one. A drag in progress stops here too, as mouseMoveEvent() also needs a
    // selection to extend.
    m_selection.reset();
    m_pressedLink = -1;
    m_hoveredLink = -1;
    if (resized)
        updateGeometry();
    update();
}

void DeltaContent::showBlockView()
{
    // Deletion waits for the event loop, so a rebuild started from inside one of the old view's
    // signals does not destroy it while its code is still running.
    if (m_richView)
        m_richView->deleteLater();
    auto *view = new QuillTextEdit(this);
    view->setObjectName(u"deltaContentRichView"_s);
    view->setReadOnlyMode(true);
    view->setCurrentUserId(m_environment.selfId);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAutoFillBackground(false);
    view->setFont(theme().font(m_inputs.style.role));
    const auto profiles = m_inputs.mentionProfiles;
    const auto ops = QuillDeltaParser::tryDecodeDelta(m_inputs.text).value_or(QJsonArray());
    view->loadOps(mentionTokensToEmbeds(ops, [profiles](const QString &id) {
        return profiles ? profiles->profileFor(id) : std::nullopt;
    }));
    // A text document has a margin of its own by default. Clearing it puts the text at the
    // widget's edge and keeps the margin out of the heights heightForWidth() measures.
    view->document()->setDocumentMargin(0);
    // Read-only: no caret, and focus only from a click (for copying).
    view->setCursorWidth(0);
    view->setFocusPolicy(Qt::ClickFocus);
    // Links stay clickable in both cases; the environment decides just about selecting. A change
    // of `selectable` reaches these flags because rebuild() makes a new view when the environment
    // differs.
    view->setTextInteractionFlags(m_environment.selectable
                                      ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                            Qt::LinksAccessibleByMouse
                                      : Qt::LinksAccessibleByMouse);
    connect(view, &QuillTextEdit::linkActivated, this, [this](const QString &href) {
        const auto target = openableLinkAttribute(href);
        if (!target)
            return;
        // The block layout knows each link's text; without it, ask.
        DeltaLinkArea link{LinkKind::Url, href, *target, true, true, {}, {}};
        const DeltaLayoutPtr layout =
            m_context ? m_context->cache().layoutFor(m_inputs, m_environment, layoutWidth())
                      : nullptr;
        if (layout) {
            for (const DeltaLinkArea &candidate : layout->links()) {
                if (candidate.target == *target) {
                    link = candidate;
                    break;
                }
            }
        }
        startDetached(openBodyLink(this, link, m_context), this, [](bool) {});
    });
    // Placed by hand (see resizeEvent): a layout would ask the text edit,
    // which has no height for a width, instead of the document.
    view->setGeometry(rect());
    view->show();
    m_richView = view;
    // With no layout, paintEvent() draws nothing and the mouse handlers pass on to QWidget,
    // leaving drawing and input to the child view.
    m_layout.reset();
    updateGeometry();
}

QString DeltaContent::selectedText() const
{
    // QTextCursor marks paragraph ends with U+2029 instead of a newline, so they are replaced to
    // give ordinary line breaks in the result.
    if (m_richView)
        return m_richView->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    if (!m_layout || !m_selection)
        return {};
    return m_layout->copyText(*m_selection);
}

DeltaHit DeltaContent::hitAt(QPoint point) const
{
    if (!m_layout)
        return {};
    return m_layout->hitTest(QPointF(point));
}

int DeltaContent::heightForWidth(int width) const
{
    if (m_richView) {
        // The text edit owns its document's width: measure, then put it back.
        QTextDocument *document = m_richView->document();
        const qreal own = document->textWidth();
        const QMargins margins = m_richView->contentsMargins();
        // A negative text width means no wrapping, which would give the height of unbroken lines.
        // The lower bound of 1 keeps a width smaller than the margins from turning into that.
        document->setTextWidth(std::max(1, width - margins.left() - margins.right()));
        // Rounded up so the last line is not cut: a document 40.25 high with margins of 2 above
        // and below reports 45.
        const int height =
            int(std::ceil(document->size().height())) + margins.top() + margins.bottom();
        document->setTextWidth(own);
        return height;
    }
    if (!m_context)
        return 0;
    // Parent layouts may ask this often and for several widths, so the answer comes from the
    // shared cache and leaves m_layout, the layout on screen, as it is.
    return int(std::ceil(m_context->cache()
                             .layoutFor(m_inputs, m_environment, std::max(width, 0))
                             ->size()
                             .height()));
}

QSize DeltaContent::sizeHint() const
{
    if (m_richView) {
        QTextDocument *document = m_richView->document();
        const qreal own = document->textWidth();
        // A width of -1 lifts the wrapping, so idealWidth() reports the longest unwrapped line.
        // The view's own width is put back before heightForWidth(), which saves and restores it
        // again.
        document->setTextWidth(-1);
        const int ideal = int(std::ceil(document->idealWidth()));
        document->setTextWidth(own);
        return QSize(ideal, heightForWidth(width() > 0 ? width() : ideal));
    }
    if (!m_context)
        return {};
    const DeltaLayoutPtr natural = m_context->cache().layoutFor(m_inputs, m_environment, 0);
    return natural->size().toSize().expandedTo(kSmallestDeltaBox);
}

QSize DeltaContent::minimumSizeHint() const
{
    // A zero minimum lets a parent layout squeeze the body below its natural width, where it
    // wraps, instead of forcing the window wider.
    return QSize(0, 0);
}

void DeltaContent::paintEvent(QPaintEvent *)
{
    if (!m_layout)
        return;
    QPainter painter(this);
    DeltaPaintState state;
    state.selection = m_selection;
    state.hoveredLink = m_hoveredLink;
    state.avatars = m_context ? m_context->avatars() : nullptr;
    m_layout->paint(painter, QPointF(0, 0), state, theme());
}

void DeltaContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_richView)
        m_richView->setGeometry(rect());
    // The width is part of the key, so a new width brings a new layout. A change of height alone
    // gives an equal key and keeps both layout and selection.
    rebuild();
}

void DeltaContent::mousePressEvent(QMouseEvent *event)
{
    if (!m_layout || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press does one of three things: on a tappable link it remembers the index and leaves the
    // opening to the release; elsewhere in selectable text it starts a selection; otherwise it is
    // ignored so that a parent can use it.
    const DeltaHit hit = hitAt(event->position().toPoint());
    m_pressedLink = -1;
    if (hit.kind == DeltaHit::Kind::Link && m_layout->links().at(hit.index).tappable) {
        m_pressedLink = hit.index;
        event->accept();
        return;
    }
    if (m_environment.selectable && hit.position >= 0) {
        m_selecting = true;
        // Start and end are equal at first. If the pointer does not move, the release finds the
        // range empty and drops it.
        m_selection = DeltaTextRange{hit.position, hit.position};
        update();
        event->accept();
        return;
    }
    event->ignore();
}

void DeltaContent::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_layout) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const DeltaHit hit = hitAt(event->position().toPoint());
    if (m_selecting && m_selection && hit.position >= 0) {
        // The start stays where the press was and the end follows the pointer, so after a drag
        // from 10 back to 4 the end is the smaller number.
        m_selection->end = hit.position;
        update();
    }
    const int hovered = hit.kind == DeltaHit::Kind::Link ? hit.index : -1;
    // Cursor and highlight are touched just when the hovered link changes, which saves a repaint
    // for each move inside the same link. A link that is not tappable counts as hovered but does
    // not get the hand cursor.
    if (hovered != m_hoveredLink) {
        m_hoveredLink = hovered;
        const bool tappable = hovered >= 0 && m_layout->links().at(hovered).tappable;
        if (tappable)
            setCursor(Qt::PointingHandCursor);
        else if (m_environment.selectable)
            setCursor(Qt::IBeamCursor);
        else
            unsetCursor();
        update();
    }
    event->ignore();
}

void DeltaContent::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_layout || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_selecting = false;
    if (m_selection && m_selection->isEmpty())
        m_selection.reset();
    // Read and cleared in one step, so the remembered press cannot serve a second release.
    const int pressed = std::exchange(m_pressedLink, -1);
    const DeltaHit hit = hitAt(event->position().toPoint());
    // The link opens only if the release lands on the one that was pressed; sliding off it, or
    // onto another, cancels the click.
    if (pressed >= 0 && hit.kind == DeltaHit::Kind::Link && hit.index == pressed) {
        activateLink(pressed);
        event->accept();
        return;
    }
    update();
    event->ignore();
}

void DeltaContent::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_layout || !m_environment.selectable) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const DeltaHit hit = hitAt(event->position().toPoint());
    if (hit.position >= 0) {
        // In a selectable body the second press arrives here instead of in mousePressEvent(), so
        // m_selecting stays false and a small movement afterwards does not disturb the selected
        // word.
        m_selection = m_layout->wordAt(hit.position);
        update();
    }
}

void DeltaContent::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_layout) {
        QWidget::contextMenuEvent(event);
        return;
    }
    const DeltaHit hit = hitAt(event->pos());
    if (hit.kind == DeltaHit::Kind::Link) {
        // The copy menu follows the input alone, not the selection decision.
        if (m_inputs.selectable && m_layout->links().at(hit.index).tappable)
            showLinkMenu(hit.index, event->globalPos());
        // Accepted even when no menu opens, so a right-click on a link does not bring up a
        // parent's menu instead.
        event->accept();
        return;
    }
    if (m_environment.selectable) {
        showTextMenu(event->globalPos());
        event->accept();
        return;
    }
    event->ignore();
}

void DeltaContent::keyPressEvent(QKeyEvent *event)
{
    if (m_layout && m_environment.selectable) {
        if (event->matches(QKeySequence::Copy)) {
            copySelection();
            return;
        }
        if (event->matches(QKeySequence::SelectAll)) {
            // Positions count characters of the layout's text, so 0 to its size covers the whole
            // body.
            m_selection = DeltaTextRange{0, int(m_layout->text().size())};
            update();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void DeltaContent::leaveEvent(QEvent *event)
{
    if (m_hoveredLink >= 0) {
        m_hoveredLink = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void DeltaContent::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}

bool DeltaContent::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_layout) {
        auto *help = static_cast<QHelpEvent *>(event);
        const DeltaHit hit = hitAt(help->pos());
        if (hit.kind == DeltaHit::Kind::Link) {
            // Always the real target, whatever the text shows.
            QToolTip::showText(help->globalPos(),
                               m_layout->links().at(hit.index).target.toDisplayString(), this);
        } else {
            // Removes a tooltip left from a link the pointer was on before. Ignoring the event
            // while returning true lets Qt offer it to the parent, which may have a tooltip of its
            // own.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    // Whether the window counts as desktop-sized can change between construction and showing, so
    // the environment is read again here; if nothing changed, rebuild() keeps what it has.
    if (event->type() == QEvent::Show)
        rebuild();
    return QWidget::event(event);
}

void DeltaContent::activateLink(int index)
{
    if (!m_layout || index < 0 || index >= m_layout->links().size())
        return;
    // A copy, not a reference: a rebuild may replace the layout while the confirmation dialog is
    // still open.
    const DeltaLinkArea link = m_layout->links().at(index);
    if (!link.tappable)
        return;
    startDetached(openBodyLink(this, link, m_context), this, [](bool) {});
}

void DeltaContent::showLinkMenu(int index, QPoint globalPos)
{
    // The caller has checked the layout and the index. The text is copied now because the layout
    // may be replaced while the menu is open.
    const QString text = m_layout->links().at(index).text;
    auto *menu = new QMenu(this);
    menu->setObjectName(u"deltaLinkMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setContentsMargins(0, theme().spacing.xs, 0, theme().spacing.xs);
    auto *action = new QWidgetAction(menu);
    const QPointer<QWidget> view(this);
    const QPointer<QMenu> menuGuard(menu);
    // The row is a plain widget, so clicking it does not close the menu and the callback does so
    // itself. Closing deletes the menu through the event loop, which lets the callback go on and
    // copy afterwards.
    auto *row = new DeltaLinkCopyMenuRow(
        deltaContentCopyLabel(m_layout->links().at(index).kind, deltaContentTexts(this)),
        [view, menuGuard, text] {
            if (menuGuard)
                menuGuard->close();
            deltaContentCopyToClipboard(view, text);
        },
        menu);
    action->setDefaultWidget(row);
    menu->addAction(action);
    menu->popup(globalPos);
}

void DeltaContent::showTextMenu(QPoint globalPos)
{
    const AppLocalizations &texts = deltaContentTexts(this);
    auto *menu = new QMenu(this);
    menu->setObjectName(u"deltaTextMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(texts.messageBodyCopy());
    // Decided once, when the menu opens; copySelection() checks again for empty text when the
    // entry is chosen.
    copy->setEnabled(m_selection && !m_selection->isEmpty());
    connect(copy, &QAction::triggered, this, [this] { copySelection(); });
    QAction *all = menu->addAction(texts.messageBodySelectAll());
    connect(all, &QAction::triggered, this, [this] {
        if (!m_layout)
            return;
        // Taken from the layout present when the entry is chosen, which may be newer than the one
        // the menu was opened on.
        m_selection = DeltaTextRange{0, int(m_layout->text().size())};
        update();
    });
    menu->popup(globalPos);
}

void DeltaContent::copySelection()
{
    const QString text = selectedText();
    // Without a selection the clipboard keeps what it had.
    if (text.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace tavrin

#include "moc_delta_content.cpp"
