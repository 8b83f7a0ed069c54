/*
 * Shows the zoom held by documentZoomProvider and offers buttons that change it. Control runs in a
 * circle: a button calls the notifier, the provider reports the new state, and render() sets the
 * actions and the percentage again from it. The widget keeps no zoom of its own. Separately it
 * watches the window it sits in, since the percentage is shown only at desktop size. The bar
 * merely places these controls in a reader toolbar.
 */
#include "shared/document_views/document_zoom_controls.h"

#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "shared/controls/kit_texts.h"
#include "shared/document_views/document_zoom_notifier.h"
#include "shared/document_views/reader_toolbar.h"
#include "shared/layout/screen_size_util.h"
#include "shared/theme/theme_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kZoomPercentLabelWidth = 44;

} // namespace

DocumentZoomControls::DocumentZoomControls(ProviderContainer &container,
                                           DocumentZoomResetLabel resetLabel, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_resetLabel(resetLabel)
    , m_out(new ReaderToolbarButton(u"assets/svgs/zoom_out_icon.svg"_s, QString(), {}, this))
    , m_percent(new QLabel(this))
    , m_in(new ReaderToolbarButton(u"assets/svgs/zoom_in_icon.svg"_s, QString(), {}, this))
    , m_reset(new ReaderToolbarButton(u"assets/svgs/fit_screen_icon.svg"_s, QString(), {}, this))
{
    setObjectName(u"documentZoomControls"_s);
    m_out->setObjectName(u"documentZoomOut"_s);
    m_in->setObjectName(u"documentZoomIn"_s);
    m_reset->setObjectName(u"documentZoomReset"_s);
    m_percent->setObjectName(u"documentZoomPercent"_s);
    // A fixed width keeps the buttons from shifting when the text grows, as from 90% to 100%.
    m_percent->setFixedWidth(kZoomPercentLabelWidth);
    m_percent->setAlignment(Qt::AlignCenter);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(QMargins());
    row->setSpacing(theme().spacing.xxs);
    row->addWidget(m_out);
    row->addWidget(m_percent);
    row->addWidget(m_in);
    row->addWidget(m_reset);
    bindKitTexts(this, [this](const AppLocalizations &l10n) {
        m_out->setTooltipText(l10n.documentZoomOut());
        m_in->setTooltipText(l10n.documentZoomIn());
        m_reset->setTooltipText(m_resetLabel == DocumentZoomResetLabel::FitWidth
                                    ? l10n.documentZoomFitWidth()
                                    : l10n.documentZoomReset());
    });
    themeController().bind(this, [this](const AppTheme &t) {
        m_percent->setFont(t.font(t.text.labelMedium));
        QPalette pal = m_percent->palette();
        pal.setColor(QPalette::WindowText, t.scheme.onSurfaceVariant);
        m_percent->setPalette(pal);
    });
    // Every zoom change leads to a render, whether it came from these buttons or from elsewhere.
    // The state passed in is ignored because render() reads the provider itself.
    m_zoomSubscription =
        m_container.listen(documentZoomProvider, [this](const DocumentZoomState &) { render(); });
    // Sets the actions and the percentage for the current zoom without waiting for a change.
    render();
}

DocumentZoomControls::~DocumentZoomControls() = default;

void DocumentZoomControls::render()
{
    const double zoom = m_container.read(documentZoomProvider).zoom;
    auto &notifier = m_container.read(documentZoomProvider.notifier());
    // The actions capture this plain pointer, so the notifier must live as long as they are set.
    // Each render reads it afresh.
    auto *zoomNotifier = &notifier;
    // At the lower limit the button gets an empty action; zoom in does the same at the upper
    // limit.
    m_out->setAction(zoom > DocumentZoomNotifier::kMinZoom
                         ? std::function<void()>([zoomNotifier] { zoomNotifier->zoomOut(); })
                         : std::function<void()>());
    m_in->setAction(zoom < DocumentZoomNotifier::kMaxZoom
                        ? std::function<void()>([zoomNotifier] { zoomNotifier->zoomIn(); })
                        : std::function<void()>());
    // The comparison is exact, so a zoom of 1.01 still offers a reset although it is close to 1.
    m_reset->setAction(zoom != 1.0
                           ? std::function<void()>([zoomNotifier] { zoomNotifier->reset(); })
                           : std::function<void()>());
    m_percent->setText(QString::number(DocumentZoomNotifier::percentOf(zoom)) + u'%');
    m_percent->setVisible(ScreenSizeUtil::isDesktopSize(this));
}

void DocumentZoomControls::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The percentage follows the window's size class, so watch the window.
    QWidget *win = window();
    // The controls may have been moved to another window since they were last shown. The filter
    // then leaves the old window, and showing them again in the same one changes nothing.
    if (win != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = win;
        // When the controls are themselves the window, no filter is installed on them.
        if (win != this)
            win->installEventFilter(this);
    }
    // Before the first show the controls may not have been in their final window, so the size
    // check is made again.
    render();
}

bool DocumentZoomControls::eventFilter(QObject *watched, QEvent *event)
{
    // Only the percentage depends on the window's size, so a full render is not needed. The event
    // is passed on and the window still handles its resize.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        m_percent->setVisible(ScreenSizeUtil::isDesktopSize(this));
    return QWidget::eventFilter(watched, event);
}

DocumentZoomBar::DocumentZoomBar(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_controls(new DocumentZoomControls(container, DocumentZoomResetLabel::ResetZoom))
{
    setObjectName(u"documentZoomBar"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    auto *toolbar = new ReaderToolbar({}, this);
    // The stretch goes in first and takes up the spare width, which pushes the controls to the
    // end.
    toolbar->addStretch();
    toolbar->addWidget(m_controls);
    column->addWidget(toolbar);
}

DocumentZoomBar::~DocumentZoomBar() = default;

} // namespace tavrin

#include "moc_document_zoom_controls.cpp"
