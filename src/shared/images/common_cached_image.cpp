/*
 * Shows a cached image file in one of three states: placeholder, error or picture. The constructor
 * resolves the address and subscribes; onFile turns each cache value into a state change or a
 * decode on a worker thread. The decoded image comes back to the UI thread, where showState swaps
 * the child view and asks for a repaint. m_shown decides what paintEvent draws and how resizeEvent
 * places the child, so it is changed through showState.
 */
#include "shared/images/common_cached_image.h"

#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/state/provider_container.h"
#include "shared/images/file_content_base_url_provider.h"
#include "shared/images/image_painting.h"
#include "shared/layout/screen_size_util.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/async_value_widget.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTimer>
#include <QtConcurrentRun>

namespace tavrin {

namespace {

constexpr int kCachedImagePlaceholderSpinner = 20;
// Logical pixels per side, hinted when neither the options nor a picture give a size.
constexpr int kCachedImageFallbackSide = 48;

} // namespace

CommonCachedImage::CommonCachedImage(ProviderContainer &container, Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("commonCachedImage"));
    // Both sides must be given and positive to fix the size. Otherwise the layout works from
    // sizeHint, which can change once a picture is decoded.
    if (m_options.width && m_options.height && *m_options.width > 0 && *m_options.height > 0)
        setFixedSize(qRound(*m_options.width), qRound(*m_options.height));
    m_fullUrl = cachedImageUrl(container, m_options.filePath).value_or(QString());
    showState(Shown::Placeholder);
    // An address that cannot be had at all fails at once, like a failed fetch.
    if (m_fullUrl.isEmpty()) {
        showState(Shown::Error);
        return;
    }
    m_subscription = container.listen(
        cachedFileProvider(m_fullUrl), [this](const AsyncValue<QString> &v) { onFile(v); },
        FireImmediately::Yes);
}

CommonCachedImage::~CommonCachedImage() = default;

CommonCachedImage::Options CommonCachedImage::roundPicture(QString filePath, double side)
{
    Options options;
    options.filePath = std::move(filePath);
    options.width = side;
    options.height = side;
    options.fit = ImageFit::Cover;
    // Half the side as corner radius makes the square a circle: side 48 gives radius 24.
    options.borderRadius = side / 2.0;
    return options;
}

ImageDecodeRequest CommonCachedImage::decodeRequest() const
{
    const double ratio = devicePixelRatioF();
    ImageDecodeRequest request;
    // An explicit decodeWidth is passed on as it stands; the screen ratio is applied only to sizes
    // taken from the layout options.
    request.width =
        m_options.decodeWidth ? m_options.decodeWidth : decodePx(m_options.width, ratio);
    request.height = decodePx(m_options.height, ratio);
    return request;
}

QSize CommonCachedImage::sizeHint() const
{
    // Width and height are chosen separately: a positive option first, then the picture, then the
    // fallback side. A picture 300 pixels wide on a screen with ratio 2 hints 150.
    const int w = m_options.width && *m_options.width > 0 ? qRound(*m_options.width)
                  : !m_picture.isNull() ? qRound(m_picture.width() / devicePixelRatioF())
                                        : kCachedImageFallbackSide;
    const int h = m_options.height && *m_options.height > 0 ? qRound(*m_options.height)
                  : !m_picture.isNull() ? qRound(m_picture.height() / devicePixelRatioF())
                                        : kCachedImageFallbackSide;
    return {w, h};
}

void CommonCachedImage::onFile(const AsyncValue<QString> &value)
{
    const AsyncBranchFlags flags{
        .skipLoadingOnRefresh = true, .skipLoadingOnReload = true, .skipError = false};
    switch (asyncBranch(value, flags)) {
    case AsyncBranch::Loading: showState(Shown::Placeholder); return;
    case AsyncBranch::Error: showState(Shown::Error); return;
    case AsyncBranch::Data: decode(*value.value()); return;
    }
}

void CommonCachedImage::decode(QString path)
{
    if (path == m_decodedPath && m_shown == Shown::Picture)
        return;
    // If file A takes number 1 and file B takes 2 before A is done, A's result finds 2 here and is
    // dropped.
    const quint64 sequence = ++m_decodeSequence;
    auto *watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture so that a fast decode cannot finish unnoticed. With `this` as
    // context, the lambda does not run once the widget is gone.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, sequence, path] {
        watcher->deleteLater();
        if (sequence != m_decodeSequence)
            return; // a newer file arrived meanwhile
        QImage image = watcher->result();
        if (image.isNull()) {
            showState(Shown::Error);
            return;
        }
        image.setDevicePixelRatio(devicePixelRatioF());
        m_picture = std::move(image);
        m_decodedPath = path;
        showState(Shown::Picture);
        // The new picture may change sizeHint, so the layout has to ask again.
        updateGeometry();
    });
    // The path and the request are copied for the worker, which therefore touches no widget state.
    watcher->setFuture(QtConcurrent::run(decodeImageFile, path, decodeRequest()));
}

void CommonCachedImage::showState(Shown shown)
{
    // The previous picture stays on screen while the next one decodes.
    if (shown == Shown::Placeholder && !m_picture.isNull())
        shown = Shown::Picture;
    m_shown = shown;
    delete m_childView;
    const ViewFactory &factory = shown == Shown::Placeholder ? m_options.placeholder
                                 : shown == Shown::Error     ? m_options.errorView
                                                             : ViewFactory();
    QWidget *view = nullptr;
    if (factory)
        view = factory();
    else if (shown == Shown::Placeholder)
        view = new AppLoadingIndicator(kCachedImagePlaceholderSpinner);
    if (view) {
        view->setParent(this);
        m_childView = view;
        const QSize hint = view->sizeHint();
        // A custom view fills the whole box, while the spinner keeps its hinted size in the
        // centre: a hint 20 wide in a box of 100 starts at x = 40.
        view->setGeometry(
            factory ? rect()
                    : QRect(QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2),
                            hint));
        // The clip set in paintEvent does not reach child widgets, so a custom view needs its own
        // rounded mask.
        if (m_options.borderRadius && factory)
            view->setMask(roundedRegion(rect(), *m_options.borderRadius));
        // A child added to a parent already on screen stays hidden until shown explicitly.
        view->show();
    }
    // Reported from the event loop, so the callback does not run in the middle of a state change.
    if (shown == Shown::Picture)
        QTimer::singleShot(0, this, [this] { reportSize(); });
    update();
    // Emitted on each call, even when the state stays the same.
    emit shownChanged();
}

void CommonCachedImage::reportSize()
{
    // The state may have changed between queuing this call and running it, so it is checked again.
    if (!m_options.onImageSize || m_shown != Shown::Picture)
        return;
    if (m_reportedSize == size())
        return;
    // Stored before the callback, so a repeated report of the same size stops at the check above.
    // The size is the widget's, not the image's.
    m_reportedSize = size();
    m_options.onImageSize(size());
}

void CommonCachedImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_childView) {
        // A child exists only for the placeholder and error states, so telling these two apart is
        // enough.
        const bool custom =
            m_shown == Shown::Placeholder ? bool(m_options.placeholder) : bool(m_options.errorView);
        const QSize hint = m_childView->sizeHint();
        m_childView->setGeometry(
            custom ? rect()
                   : QRect(QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2),
                           hint));
    }
    if (m_shown == Shown::Picture)
        QTimer::singleShot(0, this, [this] { reportSize(); });
}

void CommonCachedImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box = rect();
    if (m_options.borderRadius) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(box, *m_options.borderRadius, *m_options.borderRadius);
        painter.setClipPath(clip);
    }
    switch (m_shown) {
    case Shown::Placeholder:
        // Only the default look is painted here; a custom view is a child widget and draws itself.
        if (!m_options.placeholder)
            painter.fillRect(box, imagePlaceholderColor());
        return;
    case Shown::Error:
        if (!m_options.errorView)
            paintBrokenImageBox(painter, box);
        return;
    case Shown::Picture: {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The box is in logical pixels, so the picture must be measured likewise: 400 pixels at
        // ratio 2 count as 200.
        const QSizeF logical = m_picture.deviceIndependentSize();
        painter.drawImage(fittedImageRect(logical, box, m_options.fit), m_picture);
        return;
    }
    }
}

} // namespace tavrin

#include "moc_common_cached_image.cpp"
