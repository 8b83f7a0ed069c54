/*
 * Builds the view of a single template: a scroll area with a rounded card that holds the
 * use-template controls and the formatted body, and a narrow-window page that wraps this view
 * under an app bar. The constructors create the widgets once; render() then switches between the
 * two controls, the room kept at the end and the body text by the window's size class. Both
 * classes give bindView a callback and keep the binding it returns. A resize schedules render()
 * for the document, while the page moves its floating bar at once. The entry is set at
 * construction, so showing another template takes a new widget.
 */
#include "features/meeting_minutes/presentation/templates/meeting_minute_template_document.h"

#include "features/meeting_minutes/presentation/templates/template_document_view.h"
#include "features/meeting_minutes/presentation/templates/template_library_metrics.h"
#include "features/meeting_minutes/presentation/templates/use_template_control.h"
#include "l10n/app_localizations.h"
#include "shared/layout/common_app_bar.h"
#include "shared/layout/screen_size_util.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The document's card: the surface with a thin frame, tinted in the light theme.
class TemplateDocumentCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset centres the 1-pixel pen inside the widget: at a width of 300 the
        // path runs from 0.5 to 299.5 and the stroke covers 0 to 300 without being cut off.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.radius.xl,
                            t.radius.xl);
        painter.fillPath(path, t.scheme.surface);
        painter.setPen(QPen(t.isDark() ? t.scheme.outlineVariant : t.colors.accentSurface, 1));
        painter.drawPath(path);
    }
};

} // namespace

MeetingMinuteTemplateDocument::MeetingMinuteTemplateDocument(ProviderContainer &container,
                                                             MeetingMinuteTemplate entry,
                                                             QWidget *parent)
    : QScrollArea(parent)
    , m_container(container)
    , m_entry(std::move(entry))
{
    setObjectName(u"meetingMinuteTemplateDocument"_s);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    const AppTheme &t = theme();
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(SpacingTokens::all(t.spacing.lg));
    column->setSpacing(0);
    m_card = new TemplateDocumentCard(page);
    m_card->setObjectName(u"meetingMinuteTemplateCardFrame"_s);
    auto *inside = new QVBoxLayout(m_card);
    inside->setContentsMargins(SpacingTokens::all(t.spacing.xl));
    inside->setSpacing(t.spacing.lg);
    // Both forms are built here for the same template id, and render() passes them opposite flags,
    // so crossing the size limit needs no rebuilding.
    m_button =
        new UseTemplateControl(m_container, m_entry.id, UseTemplateControl::Form::Button, m_card);
    m_pill =
        new UseTemplateControl(m_container, m_entry.id, UseTemplateControl::Form::Pill, m_card);
    inside->addWidget(m_button, 0, Qt::AlignRight);
    inside->addWidget(m_pill);
    m_view = new TemplateDocumentView(m_card);
    inside->addWidget(m_view);
    column->addWidget(m_card);
    m_reserve = new QWidget(page);
    m_reserve->setFixedHeight(TemplateLibraryMetrics{}.barReserve);
    column->addWidget(m_reserve);
    // Takes up the spare height when the document is shorter than the viewport, so the card keeps
    // its own height at the top.
    column->addStretch(1);
    setWidget(page);
    // Bound last, because render() uses the page, both controls, the reserve and the view.
    m_binding = bindView(this, [this] { render(); });
}

MeetingMinuteTemplateDocument::~MeetingMinuteTemplateDocument() = default;

void MeetingMinuteTemplateDocument::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // A new width can change the size class, and with it the control, the reserve and the body.
    m_binding.schedule();
}

void MeetingMinuteTemplateDocument::render()
{
    const bool desktop = ScreenSizeUtil::isDesktopSize(this);
    QPalette palette = widget()->palette();
    palette.setColor(QPalette::Window, theme().colors.pageBackground);
    widget()->setPalette(palette);
    widget()->setAutoFillBackground(true);
    // The button on the desktop, the pill above the document elsewhere; the
    // narrow page's bar covers the end of the page, so room is kept for it.
    m_button->setUsed(desktop);
    m_pill->setUsed(!desktop);
    m_reserve->setVisible(!desktop);
    m_view->setMarkdown(m_entry.bodyFor(desktop));
}

MeetingMinuteTemplateDetailPage::MeetingMinuteTemplateDetailPage(ProviderContainer &container,
                                                                 MeetingMinuteTemplate entry,
                                                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"meetingMinuteTemplateDetailPage"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString title =
        entry.name.isEmpty() ? AppLocalizations::of(this).templatesUntitled() : entry.name;
    CommonAppBar::Options options;
    options.title = title;
    auto *bar = new CommonAppBar(options, this);
    bar->setObjectName(u"meetingMinuteTemplateDetailBar"_s);
    column->addWidget(bar);
    // Copied before the entry is moved into the document below; the bar made afterwards still
    // needs the id.
    const QString id = entry.id;
    m_document = new MeetingMinuteTemplateDocument(container, std::move(entry), this);
    column->addWidget(m_document, 1);
    // Floats over the end of the document, which keeps room for it.
    m_bar = new UseTemplateControl(container, id, UseTemplateControl::Form::BottomBar, this);
    m_binding = bindView(this, [this] { placeBar(); });
}

MeetingMinuteTemplateDetailPage::~MeetingMinuteTemplateDetailPage() = default;

void MeetingMinuteTemplateDetailPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBar();
}

void MeetingMinuteTemplateDetailPage::placeBar()
{
    // Full width and flush with the bottom edge: a hint of 64 in a page 700 high gives a top of
    // 636.
    const int height = m_bar->sizeHint().height();
    m_bar->setGeometry(0, this->height() - height, width(), height);
    // The bar overlaps its sibling, the document, so it has to be first in the stacking order to
    // be seen and clicked.
    m_bar->raise();
}

} // namespace tavrin

#include "moc_meeting_minute_template_document.cpp"
