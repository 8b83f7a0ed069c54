/*
 * Draws a person as a circle holding either a decoded photo or a fallback. The constructor shows
 * the fallback first and then subscribes to the cached file. onFile sends each new path to a
 * worker for decoding, and the result returns to the UI thread, where setPhoto switches between
 * the two looks and asks for a repaint. m_decodeSequence ties each result to its request, so a
 * late one cannot replace a newer photo.
 */
#include "shared/images/common_cached_avatar.h"

#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/state/provider_container.h"
#include "shared/images/file_content_base_url_provider.h"
#include "shared/images/image_decode.h"
#include "shared/states/async_value_widget.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/text/text_helpers.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrentRun>

#include <cmath>

namespace tavrin {

CommonCachedAvatar::CommonCachedAvatar(ProviderContainer &container, Options options,
                                       QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("commonCachedAvatar"));
    const int diameter = qRound(2 * m_options.radius);
    // The size must be fixed before setPhoto runs, because setPhoto centres the fallback view
    // within it. A radius of 16 gives a side of 32.
    setFixedSize(diameter, diameter);
    setAccessibleName(m_options.userName);
    setPhoto(false);
    const std::optional<QString> url = cachedImageUrl(container, m_options.profile);
    if (!url)
        return; // no photo: the cache is never asked
    // The callback holds a bare `this`. m_subscription is the last member declared, so it is
    // destroyed first, before the state onFile writes to.
    m_subscription = container.listen(
        cachedFileProvider(*url), [this](const AsyncValue<QString> &v) { onFile(v); },
        FireImmediately::Yes);
}

CommonCachedAvatar::~CommonCachedAvatar() = default;

QString CommonCachedAvatar::initialOf(const QString &name)
{
    // Names from the service may come with spaces around them.
    const QString userName = name.trimmed();
    // A name made only of spaces also ends up here, since it was trimmed above.
    if (userName.isEmpty())
        return QStringLiteral("?");
    // A surrogate pair is one character to the reader.
    const int length = userName.at(0).isHighSurrogate() && userName.size() > 1 ? 2 : 1;
    return userName.left(length).toUpper();
}

QColor CommonCachedAvatar::fallbackColor(const QString &userName, std::optional<QColor> background)
{
    return background.value_or(senderAvatarColor(userName));
}

QSize CommonCachedAvatar::sizeHint() const
{
    return size();
}

void CommonCachedAvatar::onFile(const AsyncValue<QString> &value)
{
    const AsyncBranchFlags flags{
        .skipLoadingOnRefresh = true, .skipLoadingOnReload = true, .skipError = false};
    if (asyncBranch(value, flags) != AsyncBranch::Data) {
        setPhoto(false);
        return;
    }
    const QString path = *value.value();
    // A refresh that yields the file already on screen needs no decode. If the fallback is
    // showing, the same path is decoded again.
    if (path == m_decodedPath && m_showPhoto)
        return;
    const quint64 sequence = ++m_decodeSequence;
    // Decoded in device pixels to stay sharp: radius 16 at a ratio of 1.5 gives 48.
    const int side = int(std::lround(2 * m_options.radius * devicePixelRatioF()));
    ImageDecodeRequest request{.width = side, .height = side, .cover = true};
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, sequence, path] {
        watcher->deleteLater();
        // An outdated result leaves before m_decoding is cleared, because the newer decode is the
        // one that clears it.
        if (sequence != m_decodeSequence)
            return;
        m_decoding = false;
        QImage image = watcher->result();
        if (image.isNull()) {
            setPhoto(false);
            return;
        }
        image.setDevicePixelRatio(devicePixelRatioF());
        // m_photo has to be filled before setPhoto(true), which refuses to show a null image.
        m_photo = std::move(image);
        m_decodedPath = path;
        setPhoto(true);
    });
    m_decoding = true;
    watcher->setFuture(QtConcurrent::run(decodeImageFile, path, request));
}

void CommonCachedAvatar::setPhoto(bool shown)
{
    m_showPhoto = shown && !m_photo.isNull();
    // The custom fallback is built once, when first needed, and afterwards only hidden or shown.
    // The factory must return a widget, which this avatar then owns.
    if (!m_showPhoto && m_options.fallbackContent && !m_fallbackView) {
        m_fallbackView = m_options.fallbackContent();
        m_fallbackView->setParent(this);
        // A hint larger than the avatar is cut to fit: 50 × 20 in a 32 × 32 avatar becomes 32 × 20
        // at (0, 6).
        const QSize hint = m_fallbackView->sizeHint().boundedTo(size());
        m_fallbackView->setGeometry(
            QRect(QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2), hint));
    }
    if (m_fallbackView)
        m_fallbackView->setVisible(!m_showPhoto);
    update();
}

void CommonCachedAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect());
    painter.setPen(Qt::NoPen);
    if (m_showPhoto) {
        // The disc under the photo shows through wherever the image is transparent.
        painter.setBrush(m_options.backgroundColor.value_or(AppColors::neutralFill()));
        painter.drawEllipse(circle);
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(circle, m_photo);
        return;
    }
    painter.setBrush(fallbackColor(m_options.userName, m_options.backgroundColor));
    painter.drawEllipse(circle);
    if (m_options.fallbackContent)
        return;
    painter.setPen(m_options.initialColor.value_or(AppColors::white()));
    // The initial scales with the circle: radius 16 gives a font size of 11.2.
    QFont font = theme().font(0.7 * m_options.radius, QFont::Bold);
    painter.setFont(font);
    painter.drawText(circle, Qt::AlignCenter, initialOf(m_options.userName));
}

} // namespace tavrin

#include "moc_common_cached_avatar.cpp"
