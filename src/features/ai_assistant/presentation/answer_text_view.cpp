/*
 * Shows an answer as a widget and acts on clicks in it. The text goes to an AnswerDocument, which
 * does the layout, painting and hit testing, while the widget passes on sizes and events. Each
 * change of text or style ends the same way: the geometry is updated, a repaint is requested and
 * contentChanged is emitted. The streaming variant feeds the same path from two timers, one for
 * incoming text and one for the blinking cursor, with a dirty flag between them. Running an HTML
 * snippet opens a modal preview through a detached coroutine.
 */
#include "features/ai_assistant/presentation/answer_text_view.h"

#include "core/async/detached_task.h"
#include "core/time/clock.h"
#include "features/ai_assistant/presentation/answer_text_rules.h"
#include "features/ai_assistant/presentation/ask_chat_metrics.h"
#include "features/ai_assistant/presentation/safe_html_document.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/dialog_route.h"
#include "shared/feedback/app_toast.h"
#include "shared/files/save_file.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

AnswerTextView::AnswerTextView(QWidget *parent)
    : QWidget(parent)
    , m_document(
          std::make_unique<AnswerDocument>(AnswerStyle::of(theme(), AppLocalizations::of(parent))))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth, as the height depends on how the text wraps.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without tracking, move events would come only while a button is held, and the cursor shape
    // would not follow the pointer over links.
    setMouseTracking(true);
    connect(&themeController(), &ThemeController::themeChanged, this, &AnswerTextView::restyle);
}

AnswerTextView::~AnswerTextView() = default;

void AnswerTextView::setText(const QString &text)
{
    showDisplayText(text);
}

void AnswerTextView::showDisplayText(const QString &display)
{
    // The same text again costs no parsing and emits no signal. An empty text always goes through,
    // even when repeated.
    if (display == m_display && !display.isEmpty())
        return;
    m_display = display;
    m_document->setText(display);
    updateGeometry();
    update();
    emit contentChanged();
}

// The document takes its style when it is built, so a new theme or language needs a new document,
// and every block is laid out afresh. The stored text is set directly because showDisplayText
// would return early on equal text.
void AnswerTextView::restyle()
{
    m_document =
        std::make_unique<AnswerDocument>(AnswerStyle::of(theme(), AppLocalizations::of(this)));
    m_document->setText(m_display);
    updateGeometry();
    update();
    emit contentChanged();
}

int AnswerTextView::heightForWidth(int width) const
{
    // Rounded up so that the last line is not cut: a layout of 100.2 asks for 101 pixels. The call
    // also leaves the document laid out at this width, although the method is const.
    return int(std::ceil(m_document->layout(width)));
}

QSize AnswerTextView::sizeHint() const
{
    // Before the first layout the widget may be very narrow, and wrapping at such a width would
    // give a huge height; 200 is the least width used here.
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

void AnswerTextView::paintEvent(QPaintEvent *event)
{
    // A size query may have left the document at another width, so it is laid out at the real one
    // before painting. At an unchanged width this costs little.
    m_document->layout(width());
    QPainter painter(this);
    // A long answer draws only the blocks in the exposed part.
    painter.setClipRect(event->rect());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(theme().scheme.onSurface);
    // Painting at the origin makes widget and document coordinates the same, which is why the
    // mouse handlers pass event positions to hitAt unchanged.
    m_document->paint(painter, QPointF(0, 0));
}

void AnswerTextView::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<AnswerHit> hit = m_document->hitAt(event->position());
    setCursor(hit ? Qt::PointingHandCursor : Qt::IBeamCursor);
    QWidget::mouseMoveEvent(event);
}

void AnswerTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The hit holds its own strings, so they stay valid even if a slot of linkOpened replaces the
    // text.
    const std::optional<AnswerHit> hit = m_document->hitAt(event->position());
    if (!hit)
        return QWidget::mouseReleaseEvent(event);
    switch (hit->kind) {
    case AnswerHit::Kind::Link:
        emit linkOpened(hit->target);
        openAnswerLink(hit->target);
        break;
    case AnswerHit::Kind::Code: runCodeAction(*hit); break;
    }
}

bool AnswerTextView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<AnswerHit> hit = m_document->hitAt(help->pos());
        // Shows the address behind a link before it is clicked. Elsewhere, code actions included,
        // a tip left from a link is hidden.
        if (hit && hit->kind == AnswerHit::Kind::Link)
            QToolTip::showText(help->globalPos(), hit->target, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void AnswerTextView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The panel labels come from AppLocalizations::of(this), so they are fetched again after a
    // language change and after a move to another parent.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        restyle();
}

void AnswerTextView::runCodeAction(const AnswerHit &hit)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    switch (hit.action) {
    case CodeAction::Copy:
        QGuiApplication::clipboard()->setText(hit.code);
        AppToast::show(texts.askMessageCopied());
        break;
    case CodeAction::Download:
        // The language is the answer's own text, so it passes through snippetFileExtension first:
        // "C++" is saved as "txt". The base name is fixed.
        startDetached(saveFile(this, hit.code.toUtf8(), snippetFileExtension(hit.language),
                               u"code_snippet"_s),
                      this, [] {});
        break;
    case CodeAction::Run:
        // Only the exact word counts, in any case: "HTML" opens the preview, "htm" gets the toast.
        if (hit.language.toLower() == u"html")
            showHtmlPreview(this, hit.code);
        else
            AppToast::show(
                u"Run is only supported for HTML blocks."_s); // English in both languages
        break;
    }
}

StreamingText::StreamingText(Clock &clock, QWidget *parent)
    : AnswerTextView(parent)
    , m_clock(clock)
{
    // A blink leaves the text as it was, so the flag must be set by hand or render would return at
    // once.
    m_blink = m_clock.startRepeating(kCursorPeriod, [this] {
        m_cursor = !m_cursor;
        m_dirty = true;
        render();
    });
    showDisplayText(displayText({}, m_cursor));
}

StreamingText::~StreamingText() = default;

QString StreamingText::displayText(const QString &text, bool cursor)
{
    // The cursor is added before the fence is closed, so in an open code block it stays inside:
    // "```\nx" becomes "```\nx", the cursor, a line end and "```".
    return closeDanglingFence(cursor ? text + u"\u258C"_s : text);
}

// Takes the whole text so far, not just the new part. The first change starts a frame timer and
// later ones only replace the stored text, so three updates within one frame cause one parse, of
// the latest text.
void StreamingText::setStreamingText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_dirty = true;
    if (!m_frame.isActive())
        m_frame = m_clock.startTimer(kFrame, [this] { render(); });
}

// Shows pending text at once instead of at the next frame. The timer is cancelled first, as its
// work is done here; with nothing pending, render does nothing.
void StreamingText::flush()
{
    m_frame.cancel();
    render();
}

void StreamingText::render()
{
    // Either timer may get here first. If a blink has already drawn the new text, the frame tick
    // finds the flag clear and stops.
    if (!m_dirty)
        return;
    m_dirty = false;
    showDisplayText(displayText(m_text, m_cursor));
}

namespace {

class HtmlPreviewPanel final : public QWidget {
public:
    HtmlPreviewPanel(const QString &html, std::function<void()> close, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(u"askHtmlPreview"_s);
        // A plain child widget paints no background of its own; this fills it with the palette's
        // Window colour, set below to the theme's surface.
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, theme().scheme.surface);
        setPalette(palette);
        auto *column = new QVBoxLayout(this);
        auto *head = new QHBoxLayout;
        auto *title = new QLabel(u"HTML Preview"_s, this);
        title->setFont(theme().font(theme().text.subtitle));
        head->addWidget(title, 1);
        auto *closeButton = new QPushButton(this);
        closeButton->setObjectName(u"askHtmlPreviewClose"_s);
        closeButton->setFlat(true);
        const AskChatMetrics &m = askChatMetrics();
        closeButton->setFixedSize(m.previewClose, m.previewClose);
        closeButton->setIcon(QIcon(CommonSvg::pixmap(
            u"assets/svgs/cross_icon.svg"_s, QSize(m.previewCloseIcon, m.previewCloseIcon),
            devicePixelRatioF(), theme().scheme.onSurface)));
        // With the panel as context, the connection ends when the panel is destroyed.
        connect(closeButton, &QPushButton::clicked, this, std::move(close));
        head->addWidget(closeButton);
        column->addLayout(head);
        m_browser = new SafeHtmlBrowser(this);
        m_browser->setObjectName(u"askHtmlPreviewBrowser"_s);
        m_browser->setHtml(html);
        column->addWidget(m_browser, 1);
        setMinimumSize(askChatMetrics().previewMinWidth, askChatMetrics().previewMinHeight);
    }

private:
    SafeHtmlBrowser *m_browser = nullptr;
};

// The parameters are taken by value because a coroutine can outlive its caller's arguments. The
// QPointer turns null if the widget is deleted, and the root navigator is used instead; with no
// navigator at all, nothing opens.
QCoro::Task<> openHtmlPreview(QPointer<QWidget> context, QString html)
{
    Navigator *nav = context ? Navigator::of(context) : nullptr;
    if (!nav)
        nav = Navigator::root();
    if (!nav)
        co_return;
    // The panel needs a way to close the route, but the route is built from the panel. The shared
    // pointer breaks this circle: the button's callback holds it while empty, and it is filled
    // once the route exists. After the route is gone it reads null and a click does nothing.
    auto route = std::make_shared<QPointer<DialogRoute>>();
    QWidget *panel = new HtmlPreviewPanel(html, [route] {
        if (*route)
            (*route)->close();
    });
    *route = new DialogRoute(panel);
    co_await nav->pushModal(*route);
}

} // namespace

void showHtmlPreview(QWidget *context, const QString &html)
{
    startDetached(openHtmlPreview(context, html));
}

} // namespace tavrin::ai_assistant

#include "moc_answer_text_view.cpp"
