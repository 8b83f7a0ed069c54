#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace tavrin {

class AppLoadingIndicator;

/// Above the PDF pages: the thumbnails toggle, "Page x of n", the zoom
/// controls, a spinner while a page exports and the actions menu (present
/// only when an action is given).
class PdfViewerToolbar final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> toggleRail;
        std::function<void()> zoomIn;
        std::function<void()> zoomOut;
        std::function<void()> resetZoom;
        /// Absent: no entry.
        std::function<void()> addSignature;
        std::function<void()> exportPage;
    };

    explicit PdfViewerToolbar(Actions actions, QWidget *parent = nullptr);

    void setPage(int current, int count);
    void setRailOpen(bool open);
    void setBusy(bool busy);
    [[nodiscard]] QString pageText() const;
    [[nodiscard]] bool hasActionsMenu() const;
    /// The actions menu's entries as they would be built now (for the menu and tests).
    [[nodiscard]] QList<QAction *> buildMenuEntries(QObject *owner);

private:
    void refreshTexts();

    Actions m_actions;
    QToolButton *m_rail;
    QLabel *m_page;
    QToolButton *m_zoomOut;
    QToolButton *m_fit;
    QToolButton *m_zoomIn;
    AppLoadingIndicator *m_spinner;
    QToolButton *m_menu = nullptr;
    int m_current = 0;
    int m_count = 0;
    bool m_busy = false;
};

} // namespace tavrin
