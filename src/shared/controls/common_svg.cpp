/*
 * Turns a picture path into a pixmap fitted to a box and recoloured for the theme, then draws it.
 * paintEvent() goes through paint() to pixmap(), which answers from a process-wide cache or
 * renders the bytes of a bundled or downloaded picture. Setting a path starts the download of a
 * web picture; until it lands pixmap() returns a transparent image, and the waiting views are
 * repainted afterwards. The caches are plain statics without locks, so all of this has to stay on
 * one thread.
 */
#include "shared/controls/common_svg.h"

#include "core/async/detached_task.h"
#include "shared/controls/picture_bundle.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A box rounded down to nothing still renders one pixel.
constexpr QSize kSmallestSvgRender{1, 1};

// Our own drawings are made in four light-theme colours and marked with this
// comment; the dark theme draws them in its own four.
constexpr QByteArrayView kThemedPaletteMark = "palette:theme";

// Copies the drawing byte by byte and, at each '#', compares the text there with the light
// colours. The text is upper-cased first, so "#abcdef" matches an entry "#ABCDEF", and the light
// entries themselves must be in upper case to match at all.
QByteArray darkPalette(const QByteArray &svg)
{
    const auto &swaps = AppColors::darkDrawingPalette();
    QByteArray out;
    out.reserve(svg.size());
    // One pass, so that a colour already swapped is never swapped again.
    for (qsizetype i = 0; i < svg.size();) {
        bool swapped = false;
        if (svg[i] == '#') {
            for (const auto &[light, dark] : swaps) {
                // Near the end of the data mid() returns a shorter piece, which simply fails to
                // match.
                if (svg.mid(i, light.size()).toUpper() == light) {
                    out.append(dark);
                    i += light.size();
                    swapped = true;
                    break;
                }
            }
        }
        if (!swapped)
            out.append(svg[i++]);
    }
    return out;
}

/// The picture's bytes ready for the renderer: the theme's palette for our
/// drawings, and icons drawn "in the current colour" given one.
QByteArray preparedSvg(QByteArray svg, const QColor &currentColor, bool dark)
{
    // The palette swap comes before the current colour is filled in. The other way round, a
    // current colour equal to one of the light colours would be swapped as well.
    if (dark && svg.contains(kThemedPaletteMark))
        svg = darkPalette(svg);
    svg.replace("currentColor", currentColor.name(QColor::HexRgb).toLatin1());
    return svg;
}

// Everything that changes the rendered pixels belongs in this key. The theme revision keeps a
// pixmap made under an earlier theme from being reused, and the tinted flag tells "no tint" apart
// from a fully transparent tint, since both have the colour value 0.
struct IconKey {
    QString path;
    QSize size;
    qreal ratio;
    QRgb color;
    bool tinted;
    quint64 revision;
    bool operator==(const IconKey &) const = default;
};

// Covers the same fields as the equality above; a field added to the key should be added here too,
// so that keys differing only in it spread out.
size_t qHash(const IconKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.path, k.size.width(), k.size.height(), k.ratio, k.color, k.tinted,
                      k.revision);
}

QHash<IconKey, QPixmap> &iconCache()
{
    static QHash<IconKey, QPixmap> cache;
    return cache;
}

constexpr qsizetype kIconCacheLimit = 512;
// Larger bodies are not icons; they are refused rather than parsed.
constexpr qsizetype kRemoteSvgMaxBytes = 1024 * 1024;

// State shared by all views. The generation counts loader changes, so that an answer from a fetch
// begun under an earlier loader can be recognised and dropped.
struct RemoteSvgs {
    RemoteSvgLoader loader;
    quint64 generation = 0;
    QHash<QString, QByteArray> pictures;
    /// Addresses on their way, with the views waiting to repaint.
    QHash<QString, QList<QPointer<QWidget>>> pending;
};

RemoteSvgs &remoteSvgs()
{
    static RemoteSvgs remote;
    return remote;
}

} // namespace

CommonSvg::CommonSvg(QString path, QSize size, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent)
    , m_path(std::move(path))
    , m_size(size)
    , m_color(std::move(color))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A repaint is enough on a theme change: the new revision gives a new cache key, so the
    // picture is rendered afresh.
    themeController().bind(this, [this](const AppTheme &) { update(); });
    fetchIfRemote();
}

CommonSvg::~CommonSvg() = default;

void CommonSvg::setPath(QString path)
{
    m_path = std::move(path);
    fetchIfRemote();
    // The size hint depends on whether the path is empty, so the layout has to ask again.
    updateGeometry();
    update();
}

bool CommonSvg::isRemote(const QString &path)
{
    // Only a quick, case-sensitive prefix test; fetchIfRemote() checks the actual scheme before it
    // asks for anything.
    return path.startsWith(u"http");
}

void CommonSvg::setRemoteLoader(RemoteSvgLoader loader)
{
    RemoteSvgs &remote = remoteSvgs();
    remote.loader = std::move(loader);
    ++remote.generation;
    remote.pictures.clear();
    remote.pending.clear();
    // Rendered web pictures are keyed by path, so without this they would still be served after
    // their bytes were dropped.
    iconCache().clear();
}

bool CommonSvg::hasRemotePicture(const QString &path)
{
    return remoteSvgs().pictures.contains(path);
}

// Starts at most one download per address at a time. Later views with the same path join the
// waiting list, and nothing happens for bundled paths, without a loader, or when the bytes are
// already here.
void CommonSvg::fetchIfRemote()
{
    RemoteSvgs &remote = remoteSvgs();
    if (!isRemote(m_path) || !remote.loader || remote.pictures.contains(m_path))
        return;
    if (const auto it = remote.pending.find(m_path); it != remote.pending.end()) {
        it->append(this);
        return;
    }
    const QUrl url(m_path);
    // A name such as "http-icon" passes the prefix test but has no web scheme, so it stops here.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return;
    // Registered before the loader runs, so that even an immediate answer would find its waiting
    // list and not leave an entry behind.
    remote.pending.insert(m_path, {this});
    const QString path = m_path;
    const quint64 generation = remote.generation;
    // The fetch outlives the view that asked: others may wait for it too.
    startDetached(remote.loader(url), QCoreApplication::instance(),
                  [path, generation](const std::optional<QByteArray> &bytes) {
                      RemoteSvgs &r = remoteSvgs();
                      // A stale answer leaves the waiting list alone, because the same address may
                      // be on its way again through the new loader.
                      if (r.generation != generation)
                          return;
                      // The entry is removed on failure too, so a later setPath() can try the
                      // address again.
                      const QList<QPointer<QWidget>> waiting = r.pending.take(path);
                      if (bytes && bytes->size() <= kRemoteSvgMaxBytes)
                          r.pictures.insert(path, *bytes);
                      for (const QPointer<QWidget> &view : waiting) {
                          // The pointer becomes null when its view is destroyed during the
                          // download.
                          if (view)
                              view->update();
                      }
                  });
}

void CommonSvg::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

void CommonSvg::setAdaptiveColor(bool adaptive)
{
    m_adaptive = adaptive;
    update();
}

std::optional<QColor> CommonSvg::effectiveColor() const
{
    if (m_color)
        return m_color;
    if (m_adaptive)
        return theme().colors.primaryText;
    return std::nullopt;
}

QSize CommonSvg::sizeHint() const
{
    // Without a path the widget asks for no room at all.
    return m_path.isEmpty() ? QSize(0, 0) : m_size;
}

bool CommonSvg::isDrawable(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (isRemote(path))
        return hasRemotePicture(path);
    return PictureBundle::svgResource(path).has_value();
}

// Looks up the finished pixmap first; on a miss it gathers the bytes, renders them centred in the
// box, applies the tint and stores the result. The size is in logical pixels.
QPixmap CommonSvg::pixmap(const QString &path, QSize size, qreal ratio, std::optional<QColor> color)
{
    const IconKey key{
        path, size, ratio, color ? color->rgba() : 0u, color.has_value(), theme().revision()};
    auto &cache = iconCache();
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // A 20 x 20 icon at ratio 1.5 gets 30 x 30 real pixels, and once the ratio is set the painter
    // still works in 20 x 20 coordinates.
    QPixmap pm(size * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    {
        // The enclosing block ends this painter before the pixmap is copied into the cache or
        // returned.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box{QPointF(), QSizeF(size)};
        QByteArray bytes;
        if (isRemote(path)) {
            const auto it = remoteSvgs().pictures.constFind(path);
            if (it != remoteSvgs().pictures.constEnd())
                bytes = *it;
        } else if (const auto resource = PictureBundle::svgResource(path)) {
            QFile file(*resource);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        // An icon "in the current colour" without a tint takes the text colour,
        // so that it shows on both themes.
        const AppTheme &t = theme();
        QSvgRenderer renderer;
        if (!bytes.isEmpty() &&
            renderer.load(
                preparedSvg(std::move(bytes), color.value_or(t.scheme.onSurface), t.isDark()))) {
            // A 40 x 20 drawing in a 20 x 20 box scales to 20 x 10 and is drawn from (0, 5).
            QSizeF natural = renderer.defaultSize();
            natural.scale(box.size(), Qt::KeepAspectRatio);
            renderer.render(
                &p, QRectF(box.center() - QPointF(natural.width(), natural.height()) / 2, natural));
            if (color) {
                // Source-in keeps the coverage already drawn and replaces its colour, so the shape
                // and its soft edges survive while its own colours are lost.
                p.setCompositionMode(QPainter::CompositionMode_SourceIn);
                p.fillRect(box, *color);
            }
        }
    }
    // A web picture still on its way is not cached: it is drawn once it lands.
    if (isRemote(path) && !hasRemotePicture(path))
        return pm;
    // The check comes before the insert, so the cache can reach 513 entries; the next new key
    // empties it and starts again at one. A bundled picture that is absent or fails to parse is
    // stored too, as a transparent pixmap.
    if (cache.size() > kIconCacheLimit)
        cache.clear();
    cache.insert(key, pm);
    return pm;
}

void CommonSvg::paint(QPainter &painter, const QRectF &box, const QString &path,
                      std::optional<QColor> color)
{
    if (path.isEmpty() || box.isEmpty())
        return;
    // The device's ratio is used so that the icon is rendered at the pixel density it will be
    // shown at.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A box of 0.4 x 0.4 rounds to 0 x 0, which would give an empty pixmap, so it is raised to 1 x
    // 1.
    const QSize size = box.size().toSize().expandedTo(kSmallestSvgRender);
    painter.drawPixmap(box.topLeft(), pixmap(path, size, ratio, std::move(color)));
}

void CommonSvg::paintEvent(QPaintEvent *)
{
    if (m_path.isEmpty())
        return;
    QPainter p(this);
    paint(p, QRectF(rect()), m_path, effectiveColor());
}

} // namespace tavrin

#include "moc_common_svg.cpp"
