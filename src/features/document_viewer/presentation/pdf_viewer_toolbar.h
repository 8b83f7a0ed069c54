#pragma once

#include "features/document_viewer/presentation/pdf_reader_menu.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace tavrin {

class AppLoadingIndicator;
class DocumentZoomControls;
class ProviderContainer;
class ReaderToolbarButton;

/// Above the PDF pages, in the shared reader toolbar: the thumbnails toggle,
/// "Page x of n", a flexible space, the shared zoom controls ("Fit width"), a
/// spinner while a page exports and the actions menu (present only when an
/// action is given). The toggle's sidebar icon is filled while the rail is
/// open and outlined while it is closed. The zoom is `documentZoomProvider`'s.
class PdfViewerToolbar final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> toggleRail;
        /// Absent: no entry.
        std::function<void()> addSignature;
        std::function<void()> exportPage;
    };

    PdfViewerToolbar(ProviderContainer &container, Actions actions, QWidget *parent = nullptr);

    void setPage(int current, int count);
    void setRailOpen(bool open);
    void setBusy(bool busy);
    [[nodiscard]] QString pageText() const;
    [[nodiscard]] bool hasActionsMenu() const;
    [[nodiscard]] bool isRailOpen() const { return m_railOpen; }
    [[nodiscard]] DocumentZoomControls *zoomControls() const { return m_zoom; }
    static constexpr auto kRailOpenIcon = "assets/svgs/reader_sidebar_filled_icon.svg";
    static constexpr auto kRailClosedIcon = "assets/svgs/reader_sidebar_icon.svg";
    [[nodiscard]] ReaderToolbarButton *railToggle() const { return m_rail; }
    /// The actions menu's entries as they are built now: "Add signature",
    /// then "Export page as PNG" (off, with its spinner, while busy).
    [[nodiscard]] QList<PdfReaderMenu::Entry> menuEntries() const;
    /// What the menu button does: the menu under it, right-aligned; nullptr
    /// without actions or an overlay.
    PdfReaderMenu *openActionsMenu();

private:
    void refreshTexts();

    Actions m_actions;
    ReaderToolbarButton *m_rail;
    QLabel *m_page;
    DocumentZoomControls *m_zoom;
    AppLoadingIndicator *m_spinner;
    ReaderToolbarButton *m_menu = nullptr;
    int m_current = 0;
    int m_count = 0;
    bool m_busy = false;
    bool m_railOpen = false;
};

} // namespace tavrin
