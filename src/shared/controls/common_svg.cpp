#include "shared/controls/common_svg.h"

#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString resourcePathOf(const QString &path)
{
    if (path.startsWith(u':'))
        return path;
    return u":/"_s + path;
}

// Stand-ins for the kit's own icons, drawn on a 24-unit grid so that every
// component has a recognisable glyph even without the asset bundle.
bool paintStandIn(QPainter &p, const QRectF &box, const QString &name, const QColor &color)
{
    const qreal s = qMin(box.width(), box.height());
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    const auto at = [&](qreal x, qreal y) {
        return QPointF(r.left() + x * s / 24, r.top() + y * s / 24);
    };
    QPen pen(color, qMax(1.0, s / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (name == u"cross_icon") {
        p.drawLine(at(6, 6), at(18, 18));
        p.drawLine(at(18, 6), at(6, 18));
    } else if (name == u"search") {
        p.drawEllipse(QRectF(at(4, 4), at(16, 16)));
        p.drawLine(at(15, 15), at(20, 20));
    } else if (name == u"refresh_icon") {
        p.drawArc(QRectF(at(5, 5), at(19, 19)), 60 * 16, 280 * 16);
        p.drawLine(at(17, 4), at(17.5, 8.5));
        p.drawLine(at(17.5, 8.5), at(13, 8));
    } else if (name == u"chevron_left_icon") {
        p.drawPolyline(QList<QPointF>{at(15, 5), at(8, 12), at(15, 19)});
    } else if (name == u"chevron_down_icon") {
        p.drawPolyline(QList<QPointF>{at(6, 9), at(12, 15), at(18, 9)});
    } else if (name == u"plus_icon") {
        p.drawLine(at(12, 5), at(12, 19));
        p.drawLine(at(5, 12), at(19, 12));
    } else if (name == u"copy_icon") {
        p.drawRoundedRect(QRectF(at(8, 8), at(19, 19)), s / 12, s / 12);
        p.drawPolyline(QList<QPointF>{at(5, 15), at(5, 5), at(15, 5)});
    } else if (name == u"phone_icon") {
        p.drawRoundedRect(QRectF(at(7, 3), at(17, 21)), s / 10, s / 10);
        p.drawLine(at(11, 18), at(13, 18));
    } else if (name == u"warning_icon") {
        QPainterPath tri;
        tri.moveTo(at(12, 3));
        tri.lineTo(at(22, 20));
        tri.lineTo(at(2, 20));
        tri.closeSubpath();
        p.drawPath(tri);
        p.drawLine(at(12, 9), at(12, 14));
        p.drawPoint(at(12, 17));
    } else if (name == u"error_outline" || name == u"toast_error") {
        p.drawEllipse(QRectF(at(3, 3), at(21, 21)));
        p.drawLine(at(12, 7.5), at(12, 13));
        p.drawPoint(at(12, 16.5));
    } else if (name == u"toast_success") {
        p.drawEllipse(QRectF(at(3, 3), at(21, 21)));
        p.drawPolyline(QList<QPointF>{at(8, 12.5), at(11, 15.5), at(16.5, 9)});
    } else if (name == u"toast_info") {
        p.drawEllipse(QRectF(at(3, 3), at(21, 21)));
        p.drawLine(at(12, 11), at(12, 16.5));
        p.drawPoint(at(12, 7.5));
    } else if (name == u"hamburger_menu_icon") {
        for (const qreal y : {7.0, 12.0, 17.0})
            p.drawLine(at(4, y), at(20, y));
    } else if (name == u"default") {
        // The assistant's avatar: a round robot head with two eyes and an antenna.
        p.drawRoundedRect(QRectF(at(4, 7), at(20, 20)), s / 6, s / 6);
        p.drawLine(at(12, 7), at(12, 3.5));
        p.drawPoint(at(12, 3));
        p.drawPoint(at(9, 13));
        p.drawPoint(at(15, 13));
        p.drawLine(at(9.5, 16.5), at(14.5, 16.5));
    } else if (name == u"archive_icon") {
        p.drawRect(QRectF(at(4, 5), at(20, 9)));
        p.drawPolyline(QList<QPointF>{at(5, 9), at(5, 19), at(19, 19), at(19, 9)});
        p.drawLine(at(10, 13), at(14, 13));
    } else if (name == u"trash_icon") {
        p.drawLine(at(4, 7), at(20, 7));
        p.drawPolyline(QList<QPointF>{at(6, 7), at(7, 20), at(17, 20), at(18, 7)});
        p.drawLine(at(10, 4), at(14, 4));
    } else if (name == u"no_data" || name == u"miravel_disconnected" ||
               name == u"confirmation_dialog_icon" || name == u"invite_sent_icon" ||
               name == u"cannot_create_chat_icon") {
        // Illustrations: a soft disc with a mark, in the colour given.
        QColor fill = color;
        fill.setAlphaF(0.15f);
        p.setBrush(fill);
        p.drawEllipse(QRectF(at(2, 2), at(22, 22)));
        p.setBrush(Qt::NoBrush);
        if (name == u"miravel_disconnected") {
            p.drawArc(QRectF(at(6, 8), at(18, 20)), 30 * 16, 120 * 16);
            p.drawLine(at(7, 17), at(17, 7));
        } else if (name == u"confirmation_dialog_icon" || name == u"cannot_create_chat_icon") {
            p.drawLine(at(12, 7), at(12, 13));
            p.drawPoint(at(12, 16.5));
        } else if (name == u"invite_sent_icon") {
            p.drawPolyline(QList<QPointF>{at(7.5, 12.5), at(11, 16), at(17, 9)});
        } else {
            p.drawRect(QRectF(at(8, 8), at(16, 16)));
        }
    } else {
        return false;
    }
    return true;
}

QString standInName(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

struct IconKey {
    QString path;
    QSize size;
    qreal ratio;
    QRgb color;
    bool tinted;
    quint64 revision;
    bool operator==(const IconKey &) const = default;
};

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
    themeController().bind(this, [this](const AppTheme &) { update(); });
    fetchIfRemote();
}

CommonSvg::~CommonSvg() = default;

void CommonSvg::setPath(QString path)
{
    m_path = std::move(path);
    fetchIfRemote();
    updateGeometry();
    update();
}

bool CommonSvg::isRemote(const QString &path)
{
    return path.startsWith(u"http");
}

void CommonSvg::setRemoteLoader(RemoteSvgLoader loader)
{
    RemoteSvgs &remote = remoteSvgs();
    remote.loader = std::move(loader);
    ++remote.generation;
    remote.pictures.clear();
    remote.pending.clear();
    iconCache().clear();
}

bool CommonSvg::hasRemotePicture(const QString &path)
{
    return remoteSvgs().pictures.contains(path);
}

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
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return;
    remote.pending.insert(m_path, {this});
    const QString path = m_path;
    const quint64 generation = remote.generation;
    // The fetch outlives the view that asked: others may wait for it too.
    QCoro::connect(remote.loader(url), QCoreApplication::instance(),
                   [path, generation](const std::optional<QByteArray> &bytes) {
                       RemoteSvgs &r = remoteSvgs();
                       if (r.generation != generation)
                           return;
                       const QList<QPointer<QWidget>> waiting = r.pending.take(path);
                       if (bytes && bytes->size() <= kRemoteSvgMaxBytes)
                           r.pictures.insert(path, *bytes);
                       for (const QPointer<QWidget> &view : waiting) {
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
    return m_path.isEmpty() ? QSize(0, 0) : m_size;
}

bool CommonSvg::isDrawable(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (isRemote(path))
        return hasRemotePicture(path);
    if (QFile::exists(resourcePathOf(path)))
        return true;
    QPixmap probe(1, 1);
    QPainter p(&probe);
    return paintStandIn(p, QRectF(0, 0, 1, 1), standInName(path), AppColors::black());
}

QPixmap CommonSvg::pixmap(const QString &path, QSize size, qreal ratio, std::optional<QColor> color)
{
    const IconKey key{
        path, size, ratio, color ? color->rgba() : 0u, color.has_value(), theme().revision()};
    auto &cache = iconCache();
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QPixmap pm(size * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box{QPointF(), QSizeF(size)};
        QSvgRenderer renderer;
        bool loaded = false;
        if (isRemote(path)) {
            const auto it = remoteSvgs().pictures.constFind(path);
            loaded = it != remoteSvgs().pictures.constEnd() && renderer.load(*it);
        } else {
            const QString file = resourcePathOf(path);
            loaded = QFile::exists(file) && renderer.load(file);
        }
        if (loaded) {
            QSizeF natural = renderer.defaultSize();
            natural.scale(box.size(), Qt::KeepAspectRatio);
            renderer.render(
                &p, QRectF(box.center() - QPointF(natural.width(), natural.height()) / 2, natural));
            if (color) {
                p.setCompositionMode(QPainter::CompositionMode_SourceIn);
                p.fillRect(box, *color);
            }
        } else if (!isRemote(path)) {
            paintStandIn(p, box, standInName(path), color.value_or(theme().colors.primaryText));
        }
    }
    // A web picture still on its way is not cached: it is drawn once it lands.
    if (isRemote(path) && !hasRemotePicture(path))
        return pm;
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
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size = box.size().toSize().expandedTo(QSize(1, 1));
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
