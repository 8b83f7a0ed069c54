#include "features/document_viewer/presentation/pdf_viewer_toolbar.h"

#include "features/document_viewer/presentation/document_viewer_texts.h"
#include "l10n/app_localizations.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace tavrin {

PdfViewerToolbar::PdfViewerToolbar(Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_rail(new QToolButton(this))
    , m_page(new QLabel(this))
    , m_zoomOut(new QToolButton(this))
    , m_fit(new QToolButton(this))
    , m_zoomIn(new QToolButton(this))
    , m_spinner(new AppLoadingIndicator(16, std::nullopt, 2, this))
{
    setObjectName(QStringLiteral("pdfViewerToolbar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    m_rail->setObjectName(QStringLiteral("pdfRailToggle"));
    m_rail->setCheckable(true);
    m_rail->setIcon(QIcon(QStringLiteral(":/assets/svgs/hamburger_menu_icon.svg")));
    m_rail->setAutoRaise(true);
    connect(m_rail, &QToolButton::clicked, this, [this] {
        if (m_actions.toggleRail)
            m_actions.toggleRail();
    });
    m_page->setObjectName(QStringLiteral("pdfPageIndicator"));
    m_page->setFont(theme().font(theme().text.bodySmall));
    m_page->setMinimumWidth(40);
    m_zoomOut->setObjectName(QStringLiteral("pdfZoomOut"));
    m_zoomOut->setText(QStringLiteral("\u2212"));
    m_fit->setObjectName(QStringLiteral("pdfZoomReset"));
    m_zoomIn->setObjectName(QStringLiteral("pdfZoomIn"));
    m_zoomIn->setText(QStringLiteral("+"));
    for (QToolButton *b : {m_zoomOut, m_fit, m_zoomIn})
        b->setAutoRaise(true);
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { m_actions.zoomOut(); });
    connect(m_fit, &QToolButton::clicked, this, [this] { m_actions.resetZoom(); });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { m_actions.zoomIn(); });
    m_spinner->setObjectName(QStringLiteral("pdfExportSpinner"));
    m_spinner->hide();
    row->addWidget(m_rail);
    row->addWidget(m_page, 1);
    row->addWidget(m_zoomOut);
    row->addWidget(m_fit);
    row->addWidget(m_zoomIn);
    row->addWidget(m_spinner);
    if (m_actions.addSignature || m_actions.exportPage) {
        m_menu = new QToolButton(this);
        m_menu->setObjectName(QStringLiteral("pdfActionsMenu"));
        m_menu->setIcon(QIcon(QStringLiteral(":/assets/svgs/three_dots_icon.svg")));
        m_menu->setAutoRaise(true);
        connect(m_menu, &QToolButton::clicked, this, [this] {
            auto *menu = new QMenu(this);
            menu->setObjectName(QStringLiteral("pdfActionsPopup"));
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addActions(buildMenuEntries(menu));
            menu->popup(m_menu->mapToGlobal(QPoint(0, m_menu->height())));
        });
        row->addWidget(m_menu);
    }
    bindTexts(this, [this](const AppLocalizations &) { refreshTexts(); });
}

QList<QAction *> PdfViewerToolbar::buildMenuEntries(QObject *owner)
{
    const AppLocalizations *l10n = &documentViewerTexts(this);
    QList<QAction *> entries;
    if (m_actions.addSignature) {
        auto *add = new QAction(l10n ? l10n->pdfAddSignature() : QString(), owner);
        add->setObjectName(QStringLiteral("pdfAddSignatureEntry"));
        add->setIcon(QIcon(QStringLiteral(":/assets/svgs/draw_icon.svg")));
        const std::function<void()> action = m_actions.addSignature;
        connect(add, &QAction::triggered, owner, [action] { action(); });
        entries.append(add);
    }
    if (m_actions.exportPage) {
        auto *exportEntry = new QAction(l10n ? l10n->pdfExportPagePng() : QString(), owner);
        exportEntry->setObjectName(QStringLiteral("pdfExportPageEntry"));
        exportEntry->setIcon(QIcon(QStringLiteral(":/assets/svgs/image_folder_icon.svg")));
        exportEntry->setEnabled(!m_busy);
        const std::function<void()> action = m_actions.exportPage;
        connect(exportEntry, &QAction::triggered, owner, [action] { action(); });
        entries.append(exportEntry);
    }
    return entries;
}

void PdfViewerToolbar::refreshTexts()
{
    const AppLocalizations *l10n = &documentViewerTexts(this);
    if (!l10n)
        return;
    m_rail->setToolTip(l10n->pdfPageThumbnails());
    m_rail->setAccessibleName(l10n->pdfPageThumbnails());
    m_fit->setText(l10n->pdfFitWidth());
    m_fit->setToolTip(l10n->pdfFitWidth());
    m_zoomIn->setToolTip(l10n->pdfZoomIn());
    m_zoomOut->setToolTip(l10n->pdfZoomOut());
    if (m_menu) {
        m_menu->setToolTip(l10n->pdfMoreActions());
        m_menu->setAccessibleName(l10n->pdfMoreActions());
    }
    m_page->setText(
        l10n->pdfPageIndicator(QString::number(m_current + 1), QString::number(m_count)));
}

void PdfViewerToolbar::setPage(int current, int count)
{
    m_current = current;
    m_count = count;
    refreshTexts();
}

void PdfViewerToolbar::setRailOpen(bool open)
{
    m_rail->setChecked(open);
}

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
