/*
 * Builds the bar above the PDF pages and keeps its texts, icon and spinner in step with values
 * pushed in from outside. Clicks go out through the Actions callbacks, and results come back
 * through setPage, setRailOpen and setBusy, which store the value and update the widgets. The menu
 * entries are built afresh from that stored state each time they are asked for, so the busy flag
 * is read when the menu opens.
 */
#include "features/document_viewer/presentation/pdf_viewer_toolbar.h"

#include "l10n/app_localizations.h"
#include "shared/document_views/document_zoom_controls.h"
#include "shared/document_views/reader_toolbar.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace tavrin {

// The rail button starts with the closed icon to match m_railOpen, which starts false.
PdfViewerToolbar::PdfViewerToolbar(ProviderContainer &container, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_rail(new ReaderToolbarButton(QString::fromLatin1(kRailClosedIcon), QString()))
    , m_page(new QLabel)
    , m_zoom(new DocumentZoomControls(container, DocumentZoomResetLabel::FitWidth))
    , m_spinner(new AppLoadingIndicator(16, std::nullopt, 2))
{
    setObjectName(QStringLiteral("pdfViewerToolbar"));
    m_rail->setObjectName(QStringLiteral("pdfRailToggle"));
    // The click only calls the action. The icon changes when the owner answers with setRailOpen,
    // so the button cannot show a state the rail is not in.
    m_rail->setAction([this] {
        if (m_actions.toggleRail)
            m_actions.toggleRail();
    });
    m_page->setObjectName(QStringLiteral("pdfPageIndicator"));
    m_page->setMinimumWidth(40);
    themeController().bind(m_page, [label = m_page](const AppTheme &t) {
        label->setFont(t.font(t.text.bodySmall));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, t.scheme.onSurfaceVariant);
        label->setPalette(pal);
    });
    m_spinner->setObjectName(QStringLiteral("pdfExportSpinner"));
    m_spinner->hide();
    auto *toolbar = new ReaderToolbar({}, this);
    toolbar->addWidget(m_rail);
    auto *gap = new QWidget;
    gap->setFixedWidth(theme().spacing.sm);
    toolbar->addWidget(gap);
    toolbar->addWidget(m_page);
    toolbar->addStretch();
    toolbar->addWidget(m_zoom);
    toolbar->addWidget(m_spinner);
    // With neither action given m_menu stays null, which is what hasActionsMenu, refreshTexts and
    // openActionsMenu test for.
    if (m_actions.addSignature || m_actions.exportPage) {
        m_menu =
            new ReaderToolbarButton(QStringLiteral("assets/svgs/three_dots_icon.svg"), QString());
        m_menu->setObjectName(QStringLiteral("pdfActionsMenu"));
        m_menu->setAction([this] { openActionsMenu(); });
        toolbar->addWidget(m_menu);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    column->addWidget(toolbar);
    // Bound last, so that refreshTexts finds every widget it writes to, the optional menu button
    // included.
    bindTexts(this, [this](const AppLocalizations &) { refreshTexts(); });
}

QList<PdfReaderMenu::Entry> PdfViewerToolbar::menuEntries() const
{
    const AppLocalizations *l10n = &AppLocalizations::of(this);
    QList<PdfReaderMenu::Entry> entries;
    if (m_actions.addSignature) {
        entries.append(PdfReaderMenu::Entry{
            QStringLiteral("pdfAddSignatureEntry"), QStringLiteral("assets/svgs/draw_icon.svg"),
            l10n ? l10n->pdfAddSignature() : QString(), true, false, m_actions.addSignature});
    }
    // Only the export entry follows m_busy: while busy it gets enabled = false and spinner = true,
    // and the signature entry stays usable.
    if (m_actions.exportPage) {
        entries.append(PdfReaderMenu::Entry{QStringLiteral("pdfExportPageEntry"),
                                            QStringLiteral("assets/svgs/image_folder_icon.svg"),
                                            l10n ? l10n->pdfExportPagePng() : QString(), !m_busy,
                                            m_busy, m_actions.exportPage});
    }
    return entries;
}

// The anchor is the button's bottom-right corner plus 4 pixels down. For a 32 by 32 button that is
// (32, 36), and the menu's top-right corner goes there, so it extends to the left.
PdfReaderMenu *PdfViewerToolbar::openActionsMenu()
{
    if (!m_menu)
        return nullptr;
    return PdfReaderMenu::popUp(menuEntries(), m_menu,
                                QPoint(m_menu->width(), m_menu->height() + 4),
                                PdfReaderMenu::Corner::TopRight);
}

void PdfViewerToolbar::refreshTexts()
{
    const AppLocalizations *l10n = &AppLocalizations::of(this);
    if (!l10n)
        return;
    m_rail->setTooltipText(l10n->pdfPageThumbnails());
    m_rail->setAccessibleName(l10n->pdfPageThumbnails());
    if (m_menu) {
        m_menu->setTooltipText(l10n->pdfMoreActions());
        m_menu->setAccessibleName(l10n->pdfMoreActions());
    }
    // m_current counts from zero, so page 0 of 12 reads as 1 and 12.
    m_page->setText(
        l10n->pdfPageIndicator(QString::number(m_current + 1), QString::number(m_count)));
}

// Both numbers are kept as well as shown, because a change of language writes the indicator again
// from them.
void PdfViewerToolbar::setPage(int current, int count)
{
    m_current = current;
    m_count = count;
    refreshTexts();
}

void PdfViewerToolbar::setRailOpen(bool open)
{
    m_railOpen = open;
    m_rail->setIcon(QString::fromLatin1(open ? kRailOpenIcon : kRailClosedIcon));
    m_rail->setAccessibleDescription(open ? QStringLiteral("open") : QString());
}

// Shows or hides the spinner at once; the export entry picks up the flag the next time menuEntries
// runs.
void PdfViewerToolbar::setBusy(bool busy)
{
    m_busy = busy;
    m_spinner->setVisible(busy);
}

QString PdfViewerToolbar::pageText() const
{
    return m_page->text();
}

bool PdfViewerToolbar::hasActionsMenu() const
{
    return m_menu != nullptr;
}

} // namespace tavrin

#include "moc_pdf_viewer_toolbar.cpp"
