#pragma once

#include "core/state/subscription.h"

#include <QPointer>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;
class ReaderToolbarButton;

/// What the reset button of the zoom controls says it does.
enum class DocumentZoomResetLabel : quint8 { ResetZoom, FitWidth };

/// Zoom out, the percentage (desktop-sized windows only), zoom in and reset,
/// each enabled while it would change the zoom of `documentZoomProvider`.
class DocumentZoomControls final : public QWidget {
    Q_OBJECT
public:
    DocumentZoomControls(ProviderContainer &container, DocumentZoomResetLabel resetLabel,
                         QWidget *parent = nullptr);
    ~DocumentZoomControls() override;

    [[nodiscard]] ReaderToolbarButton *zoomOutButton() const { return m_out; }
    [[nodiscard]] ReaderToolbarButton *zoomInButton() const { return m_in; }
    [[nodiscard]] ReaderToolbarButton *resetButton() const { return m_reset; }
    [[nodiscard]] QLabel *percentLabel() const { return m_percent; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();

    ProviderContainer &m_container;
    DocumentZoomResetLabel m_resetLabel;
    ReaderToolbarButton *m_out;
    QLabel *m_percent;
    ReaderToolbarButton *m_in;
    ReaderToolbarButton *m_reset;
    QPointer<QWidget> m_watchedWindow;
    Subscription m_zoomSubscription;
};

/// The reader toolbar with the zoom controls at its right end ("Reset zoom"),
/// placed above the DOCX and spreadsheet previews.
class DocumentZoomBar final : public QWidget {
    Q_OBJECT
public:
    explicit DocumentZoomBar(ProviderContainer &container, QWidget *parent = nullptr);
    ~DocumentZoomBar() override;

    [[nodiscard]] DocumentZoomControls *controls() const { return m_controls; }

private:
    DocumentZoomControls *m_controls;
};

} // namespace tavrin
