/*
 * Lays out icons from a fixed seed, then animates and paints them without changing that layout.
 * resizeEvent computes positions as fractions of the area, tick advances the elapsed time and the
 * smoothed pointer, and paintEvent combines these into pixels. The frame timer runs only between
 * show and hide, and only when motion is enabled and icons exist. The pointer position is one
 * static value shared by all instances and supplied through setCursorPosition.
 */
#include "shared/backgrounds/auth_bg_animated_icons.h"

#include "shared/controls/common_svg.h"
#include "shared/theme/theme_controller.h"

#include <QDirIterator>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr quint32 kAuthBgSeed = 42;
constexpr int kAuthBgLargeCount = 150;
constexpr qreal kAuthBgSmallShare = 0.55;
constexpr int kAuthBgSmallMin = 60;
constexpr qreal kAuthBgIconSize = 28.0;
constexpr qreal kAuthBgSmallIconShare = 0.85;
constexpr qreal kAuthBgMaxOpacity = 0.4;
// Multiplied by the depth of 0.2 to 0.7, this gives a shift of 10 to 35 px with the pointer at an
// edge.
constexpr qreal kAuthBgParallax = 50.0;
constexpr qreal kAuthBgSmoothing = 0.06;
constexpr qreal kAuthBgDrift = 4.0;
constexpr qreal kAuthBgCentreX = 0.5;
constexpr qreal kAuthBgCentreY = 0.4;
constexpr qreal kAuthBgSquash = 2.4;
constexpr int kAuthBgFrameMs = 16;

std::optional<QPointF> &sharedCursor()
{
    static std::optional<QPointF> cursor;
    return cursor;
}

// A deterministic generator: mt19937 seeded with 42, uniform doubles in
// [0, 1) from 53 bits, so that every run gives the same arrangement.
class SeededRandom {
public:
    explicit SeededRandom(quint32 seed)
        : m_engine(seed)
    {
    }
    double nextDouble() { return uniform(); }
    int nextInt(int bound) { return int(uniform() * bound); }
    template <class T>
    void shuffle(QList<T> &list)
    {
        // Walks down from the end and swaps each item with one at 0 to i; i itself is included, so
        // an item may stay in place.
        for (qsizetype i = list.size() - 1; i > 0; --i)
            list.swapItemsAt(i, nextInt(int(i + 1)));
    }

private:
    double uniform()
    {
        // Two separate statements fix the order of the draws. The 27 bits of a are shifted up by
        // 26 (67108864) and joined with the 26 bits of b, then divided by 2^53, so the result
        // stays below 1 and nextInt below its bound.
        const quint64 a = m_engine() >> 5;
        const quint64 b = m_engine() >> 6;
        return (double(a) * 67108864.0 + double(b)) / 9007199254740992.0;
    }
    std::mt19937 m_engine;
};

QStringList bundledIcons()
{
    QStringList paths;
    QDirIterator it(u":/assets/svgs/auth_bg_icons"_s, QDir::Files);
    while (it.hasNext())
        paths.append(it.next().mid(2));
    // The iteration order of a directory is not specified; sorting gives the seeded shuffle the
    // same input each time.
    paths.sort();
    return paths;
}

} // namespace

AuthBgAnimatedIcons::AuthBgAnimatedIcons(std::optional<QStringList> assets, QWidget *parent)
    : QWidget(parent)
    , m_assets(assets ? *assets : bundledIcons())
    , m_frames(new QTimer(this))
{
    setObjectName(u"authBgAnimatedIcons"_s);
    // Mouse events pass through to what lies below, so the pointer has to be reported from
    // outside.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    m_frames->setInterval(kAuthBgFrameMs);
    connect(m_frames, &QTimer::timeout, this, [this] { tick(m_clock.nsecsElapsed() / 1e9); });
}

AuthBgAnimatedIcons::~AuthBgAnimatedIcons() = default;

void AuthBgAnimatedIcons::setCursorPosition(QPointF globalPos)
{
    sharedCursor() = globalPos;
}

std::optional<QPointF> AuthBgAnimatedIcons::cursorPosition()
{
    return sharedCursor();
}

int AuthBgAnimatedIcons::iconCountFor(QSize area)
{
    if (!isSmallArea(area))
        return kAuthBgLargeCount;
    // 150 * 0.55 is 82.5, which rounds to 83, above the minimum of 60.
    return qMax(kAuthBgSmallMin, int(std::round(kAuthBgLargeCount * kAuthBgSmallShare)));
}

std::pair<int, int> AuthBgAnimatedIcons::gridFor(int n, QSize area)
{
    const qreal aspect = area.height() > 0 ? qreal(area.width()) / area.height() : 1.0;
    // Makes the cells roughly square. For 150 icons on 1200 x 800 the aspect is 1.5, so sqrt(225)
    // gives 15 columns and 10 rows; on 1920 x 1080 it is 16 by 10, ten cells more than icons.
    const int columns = qMax(1, int(std::round(std::sqrt(aspect * n))));
    const int rows = (n + columns - 1) / columns;
    return {columns, rows};
}

QList<AuthBgAnimatedIcons::BgIcon> AuthBgAnimatedIcons::computeLayout(const QStringList &assets,
                                                                      QSize area)
{
    QList<BgIcon> placed;
    if (assets.isEmpty() || area.isEmpty())
        return placed;
    const int count = iconCountFor(area);
    SeededRandom random(kAuthBgSeed);
    QList<QString> shuffled = assets;
    random.shuffle(shuffled);
    QList<QString> list;
    // Deals the assets out in turn so that their counts differ by at most one; the second shuffle
    // then breaks up the repeating sequence.
    for (int i = 0; i < count; ++i)
        list.append(shuffled[i % shuffled.size()]);
    random.shuffle(list);

    const auto [columns, rows] = gridFor(count, area);
    const qreal w = area.width();
    const qreal h = area.height();
    // Half the cell's spare room after the icon and a 33 px gap, as a fraction of the width. With
    // 15 columns on 1200 px a cell is 80 px, so an icon moves up to 9.5 px either way; tight cells
    // get no jitter.
    const qreal jitterX = qMax(0.0, (w / columns - kAuthBgIconSize - 33) / 2) / w;
    const qreal jitterY = qMax(0.0, (h / rows - kAuthBgIconSize - 33) / 2) / h;
    for (int i = 0; i < columns * rows; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        BgIcon icon;
        // Every draw advances the one generator, so adding, removing or reordering draws in this
        // loop changes the whole picture.
        const double u1 = random.nextDouble();
        const double u2 = random.nextDouble();
        icon.x = (column + 0.5) / columns + (u1 - 0.5) * 2 * jitterX;
        icon.y = (row + 0.5) / rows + (u2 - 0.5) * 2 * jitterY;
        icon.asset = list[i % count];
        icon.depth = random.nextDouble() * 0.5 + 0.2;
        icon.quarterTurns = random.nextInt(4);
        icon.phaseX = random.nextDouble() * 2 * std::numbers::pi;
        icon.phaseY = random.nextDouble() * 2 * std::numbers::pi;
        icon.speedX = random.nextDouble() * 0.2 + 0.15;
        icon.speedY = random.nextDouble() * 0.2 + 0.15;
        placed.append(icon);
    }
    return placed;
}

qreal AuthBgAnimatedIcons::smoothstep(qreal a, qreal b, qreal v)
{
    // Equal or reversed edges become a hard step at a, which also avoids dividing by zero.
    if (!(b > a))
        return v < a ? 0.0 : 1.0;
    const qreal t = std::clamp((v - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

qreal AuthBgAnimatedIcons::opacityAt(qreal x, qreal y, bool small)
{
    // Dividing the vertical distance by 2.4 stretches the empty oval in height. On a large area at
    // y = 0.4, x = 0.735 gives d = 0.235, halfway from 0.13 to 0.34, so the opacity is 0.2.
    const qreal d =
        std::sqrt((x - kAuthBgCentreX) * (x - kAuthBgCentreX) +
                  ((y - kAuthBgCentreY) / kAuthBgSquash) * ((y - kAuthBgCentreY) / kAuthBgSquash));
    const qreal start = small ? 0.3 : 0.13;
    const qreal end = small ? 0.65 : 0.34;
    return smoothstep(start, end, d) * kAuthBgMaxOpacity;
}

void AuthBgAnimatedIcons::tick(qreal elapsedSeconds)
{
    m_elapsed = elapsedSeconds;
    if (const std::optional<QPointF> cursor = sharedCursor()) {
        if (qMin(width(), height()) > 0) {
            const QPointF local = mapFromGlobal(*cursor);
            // Maps the widget to -1 to 1 with 0 at the centre: x = 900 of 1200 gives 0.5.
            // Positions outside the widget are clamped to its edge.
            m_target = QPointF(std::clamp((local.x() / width() - 0.5) * 2, -1.0, 1.0),
                               std::clamp((local.y() / height() - 0.5) * 2, -1.0, 1.0));
        }
    } else {
        m_target = QPointF();
    }
    // Closes 6 % of the remaining gap per call, whatever time has passed, so about half is left
    // after 11 frames.
    m_smoothed += (m_target - m_smoothed) * kAuthBgSmoothing;
    update();
}

void AuthBgAnimatedIcons::resizeEvent(QResizeEvent *)
{
    if (size() != m_laidOut) {
        m_laidOut = size();
        m_icons = computeLayout(m_assets, size());
    }
}

void AuthBgAnimatedIcons::showEvent(QShowEvent *)
{
    m_clock.start();
    if (theme().motion.enabled && !m_icons.isEmpty())
        m_frames->start();
}

void AuthBgAnimatedIcons::hideEvent(QHideEvent *)
{
    m_frames->stop();
}

void AuthBgAnimatedIcons::paintEvent(QPaintEvent *)
{
    if (m_icons.isEmpty())
        return;
    const bool small = isSmallArea(size());
    const qreal iconSize = small ? kAuthBgIconSize * kAuthBgSmallIconShare : kAuthBgIconSize;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const BgIcon &icon : std::as_const(m_icons)) {
        const qreal opacity = opacityAt(icon.x, icon.y, small);
        if (opacity <= 0)
            continue;
        const qreal left = icon.x * width() + m_smoothed.x() * kAuthBgParallax * icon.depth +
                           std::sin(icon.speedX * m_elapsed + icon.phaseX) * kAuthBgDrift -
                           iconSize / 2;
        const qreal top = icon.y * height() + m_smoothed.y() * kAuthBgParallax * icon.depth +
                          std::cos(icon.speedY * m_elapsed + icon.phaseY) * kAuthBgDrift -
                          iconSize / 2;
        p.save();
        p.setOpacity(opacity);
        // Moves the origin to the icon's centre before rotating, so that the quarter turns spin it
        // in place.
        p.translate(left + iconSize / 2, top + iconSize / 2);
        p.rotate(90.0 * icon.quarterTurns);
        CommonSvg::paint(p, QRectF(-iconSize / 2, -iconSize / 2, iconSize, iconSize), icon.asset,
                         std::nullopt);
        p.restore();
    }
}

} // namespace tavrin

#include "moc_auth_bg_animated_icons.cpp"
