/*
 * Paints the controls of a video and turns mouse input on them into signals, with no child
 * widgets. The part rectangles are computed from the current size, layout and full screen flag,
 * and painting, hit testing and tooltips share them, so changing one rectangle changes all three.
 * State flows one way: the owner pushes it in through setState(), while a click or drag only emits
 * a request and leaves the shown state alone until the owner answers with new values. In both
 * layouts the 56 px band lies at the bottom of the widget.
 */
#include "features/document_viewer/presentation/video_controls_bar.h"

#include "l10n/app_localizations.h"
#include "shared/theme/theme_controller.h"
#include "shared/theme/video_player_colors.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The 40 px controls sit below the 16 px seek band, and together they fill kHeight (56).
constexpr int kVideoControlSide = 40;
constexpr int kVideoSeekBand = 16;
constexpr int kVideoVolumeWidth = 80;
constexpr int kVideoVolumeInset = 8;
constexpr int kVideoTouchPlay = 48;
constexpr int kVideoTouchPlayFullScreen = 56;

struct VideoTrackLook {
    QColor track;
    QColor filled;
    qreal thickness;
    qreal thumbRadius;
};

// A horizontal track along the middle of `area`, filled up to `fraction`, with its thumb.
void paintVideoTrack(QPainter &p, const QRect &area, qreal fraction, const VideoTrackLook &look)
{
    // The half pixel puts the line on a pixel centre: for a 16 px band at the top, center().y() is
    // 7 and the line runs at 7.5.
    const qreal y = area.center().y() + 0.5;
    p.setPen(QPen(look.track, look.thickness, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    // Nothing is clamped here: callers pass a fraction within 0..1, or the thumb would leave the
    // track.
    const qreal x = area.left() + fraction * area.width();
    p.setPen(QPen(look.filled, look.thickness, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(area.left(), y), QPointF(x, y));
    // The painter is left with no pen, which paintEvent() relies on for the play glyph drawn after
    // the seek track.
    p.setPen(Qt::NoPen);
    p.setBrush(look.filled);
    p.drawEllipse(QPointF(x, y), look.thumbRadius, look.thumbRadius);
}

} // namespace

VideoControlsBar::VideoControlsBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"videoControls"_s);
    setMinimumHeight(kHeight);
    // Without tracking, moves with no button held would not arrive, and an event filter on the bar
    // could not notice a hovering pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void VideoControlsBar::setState(bool playing, bool muted, int volume,
                                std::chrono::milliseconds position,
                                std::optional<std::chrono::milliseconds> duration, bool fullScreen)
{
    m_playing = playing;
    m_muted = muted;
    // Clamped here so that paintEvent() can divide by 100 and get a fraction within 0..1; the
    // position is kept as given and its fraction clamped when painted.
    m_volume = std::clamp(volume, 0, 100);
    m_position = position;
    m_duration = duration;
    m_fullScreen = fullScreen;
    update();
}

void VideoControlsBar::setTouchLayout(bool touch)
{
    if (touch == m_touch)
        return;
    m_touch = touch;
    // A drag begun in the old layout ends here, as its slider may have moved or, for the volume,
    // gone.
    m_drag = Drag::None;
    update();
}

QString VideoControlsBar::formatTime(std::chrono::milliseconds time)
{
    // Whole seconds, rounded down and no less than zero: 83999 ms gives 83, shown as "1:23", and a
    // negative time shows "0:00".
    const qint64 total = std::max<qint64>(0, time.count() / 1000);
    const qint64 h = total / 3600;
    // Minutes wrap at the hour: 3723 s gives 1 h, 62 % 60 = 2 min and 3 s, shown as "1:02:03".
    const qint64 m = (total / 60) % 60;
    const qint64 s = total % 60;
    const QString ss = QString::number(s).rightJustified(2, u'0');
    if (h > 0)
        return QString::number(h) + u':' + QString::number(m).rightJustified(2, u'0') + u':' + ss;
    return QString::number(m) + u':' + ss;
}

QString VideoControlsBar::positionText() const
{
    return formatTime(m_position) + u" / "_s +
           formatTime(m_duration.value_or(std::chrono::milliseconds(0)));
}

// The bar is the whole widget in the desktop layout, its bottom in the touch one.
int VideoControlsBar::bandTop() const
{
    // At the desktop height of 56 this is 0; a touch stage 400 px high gives 344. A widget shorter
    // than the band still starts it at 0.
    return std::max(0, height() - kHeight);
}

QRect VideoControlsBar::seekRect() const
{
    // 12 px stay free at either end, which leaves room for the thumb (radius 6) at both extremes.
    return QRect(12, bandTop(), std::max(0, width() - 24), kVideoSeekBand);
}

QRect VideoControlsBar::playRect() const
{
    if (m_touch) {
        const int side = m_fullScreen ? kVideoTouchPlayFullScreen : kVideoTouchPlay;
        QRect r(0, 0, side, side);
        r.moveCenter(QRect(0, 0, width(), bandTop()).center());
        return r;
    }
    return QRect(8, bandTop() + kVideoSeekBand, kVideoControlSide, kVideoControlSide);
}

QRect VideoControlsBar::muteRect() const
{
    // An empty rectangle contains no point, so hit tests and tooltips need no layout check of
    // their own.
    if (m_touch)
        return {};
    return playRect().translated(kVideoControlSide, 0);
}

QRect VideoControlsBar::volumeRect() const
{
    if (m_touch)
        return {};
    const QRect mute = muteRect();
    // QRect::right() is the last column inside, hence the + 1: play covers x 8 to 47, mute 48 to
    // 87, volume 88 to 167.
    return QRect(mute.right() + 1, mute.top(), kVideoVolumeWidth, kVideoControlSide);
}

QRect VideoControlsBar::fullScreenRect() const
{
    return QRect(width() - 8 - kVideoControlSide, bandTop() + kVideoSeekBand, kVideoControlSide,
                 kVideoControlSide);
}

QString VideoControlsBar::toolTipAt(QPoint at) const
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    if (playRect().contains(at))
        return m_playing ? texts.videoPause() : texts.videoPlay();
    if (muteRect().contains(at))
        return m_muted ? texts.videoUnmute() : texts.videoMute();
    if (volumeRect().contains(at))
        return texts.videoVolume();
    if (fullScreenRect().contains(at))
        return m_fullScreen ? texts.videoExitFullScreen() : texts.videoFullScreen();
    if (seekRect().contains(at))
        return texts.videoSeek();
    return {};
}

bool VideoControlsBar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        // Resting on an empty spot takes down a tooltip that is still showing from a neighbouring
        // part.
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void VideoControlsBar::paintEvent(QPaintEvent *)
{
    const VideoPlayerColors colors = videoPlayerColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The touch layout leaves the picture clear above its bottom bar.
    p.fillRect(QRect(0, bandTop(), width(), kHeight), colors.controlBar);
    // Seek bar: the track and the played part with its thumb.
    qreal fraction = 0;
    if (m_duration && m_duration->count() > 0)
        fraction = std::clamp(double(m_position.count()) / double(m_duration->count()), 0.0, 1.0);
    paintVideoTrack(p, seekRect(), fraction, {colors.seekTrack, colors.seekPlayed, 4, 6});

    // Play or pause, on a round backing in the touch layout.
    const QRect playArea = playRect();
    if (m_touch) {
        p.setBrush(colors.controlBar);
        p.drawEllipse(playArea);
    }
    p.setBrush(colors.glyph);
    // The glyph takes the middle 40 % of the button: 16 px of 40 on the desktop, 19.2 px of 48 in
    // touch.
    const qreal inset = playArea.width() * 0.3;
    const QRectF play = QRectF(playArea).adjusted(inset, inset, -inset, -inset);
    if (m_playing) {
        p.drawRect(QRectF(play.left(), play.top(), play.width() / 3, play.height()));
        p.drawRect(
            QRectF(play.right() - play.width() / 3, play.top(), play.width() / 3, play.height()));
    } else {
        QPainterPath triangle;
        triangle.moveTo(play.topLeft());
        triangle.lineTo(play.right(), play.center().y());
        triangle.lineTo(play.bottomLeft());
        triangle.closeSubpath();
        p.drawPath(triangle);
    }
    if (!m_touch) {
        // The speaker, struck through when muted.
        const QRectF mute = QRectF(muteRect()).adjusted(11, 13, -11, -13);
        QPainterPath speaker;
        speaker.moveTo(mute.left(), mute.top() + mute.height() * 0.3);
        speaker.lineTo(mute.left() + mute.width() * 0.3, mute.top() + mute.height() * 0.3);
        speaker.lineTo(mute.left() + mute.width() * 0.6, mute.top());
        speaker.lineTo(mute.left() + mute.width() * 0.6, mute.bottom());
        speaker.lineTo(mute.left() + mute.width() * 0.3, mute.top() + mute.height() * 0.7);
        speaker.lineTo(mute.left(), mute.top() + mute.height() * 0.7);
        speaker.closeSubpath();
        p.drawPath(speaker);
        p.setPen(QPen(colors.glyph, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        if (m_muted) {
            p.drawLine(QPointF(mute.right() - 5, mute.top() + 4),
                       QPointF(mute.right(), mute.bottom() - 4));
            p.drawLine(QPointF(mute.right(), mute.top() + 4),
                       QPointF(mute.right() - 5, mute.bottom() - 4));
        } else {
            p.drawArc(QRectF(mute.right() - 9, mute.top() + 3, 8, mute.height() - 6), -60 * 16,
                      120 * 16);
        }
        // Volume: the track, and the level while not muted.
        paintVideoTrack(p, volumeRect().adjusted(kVideoVolumeInset, 0, -kVideoVolumeInset, 0),
                        m_muted ? 0.0 : m_volume / 100.0, {colors.seekTrack, colors.glyph, 3, 5});
    }
    // Full screen: four corners, pointing in while full screen.
    p.setPen(QPen(colors.glyph, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF fs = QRectF(fullScreenRect()).adjusted(12, 12, -12, -12);
    const qreal c = 5;
    // The sign flips the arms around fixed corner points: the top left one runs 5 px right and
    // down normally, 5 px left and up in full screen.
    const qreal in = m_fullScreen ? -1 : 1;
    const auto corner = [&p, c, in](QPointF at, qreal dx, qreal dy) {
        p.drawLine(at, at + QPointF(dx * c * in, 0));
        p.drawLine(at, at + QPointF(0, dy * c * in));
    };
    corner(fs.topLeft(), 1, 1);
    corner(fs.topRight(), -1, 1);
    corner(fs.bottomLeft(), 1, -1);
    corner(fs.bottomRight(), -1, -1);
    // Position.
    p.setPen(colors.glyph);
    const AppTheme &t = theme();
    p.setFont(t.font(t.text.caption));
    const int textLeft = m_touch ? 16 : volumeRect().right() + 8;
    p.drawText(QRect(textLeft, bandTop() + kVideoSeekBand, 160, kVideoControlSide),
               Qt::AlignVCenter | Qt::AlignLeft, positionText());
}

void VideoControlsBar::seekTo(int x)
{
    if (!m_duration || m_duration->count() <= 0)
        return;
    const QRect seek = seekRect();
    // A bar 424 px wide has a 400 px track from x 12, so x 112 is a quarter, and of 80 s that
    // requests 20 s. Points past either end give 0 or the full duration.
    const double fraction =
        std::clamp(double(x - seek.left()) / double(std::max(1, seek.width())), 0.0, 1.0);
    emit seekRequested(std::chrono::milliseconds(qint64(fraction * double(m_duration->count()))));
}

void VideoControlsBar::volumeTo(int x)
{
    const QRect track = volumeRect().adjusted(kVideoVolumeInset, 0, -kVideoVolumeInset, 0);
    // In the touch layout the empty rectangle shrinks to a negative width.
    if (track.width() <= 0)
        return;
    // The track is the painted one, inset by 8 px: 64 px from x 96, so x 112 requests 25.
    const double fraction = std::clamp(double(x - track.left()) / double(track.width()), 0.0, 1.0);
    emit volumeRequested(int(std::lround(fraction * 100.0)));
}

void VideoControlsBar::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Any press resets the drag first, so a second button pressed during a drag ends it.
    m_drag = Drag::None;
    if (event->button() != Qt::LeftButton)
        return;
    if (seekRect().contains(at)) {
        m_drag = Drag::Seek;
        seekTo(at.x());
    } else if (playRect().contains(at)) {
        emit playPauseClicked();
    } else if (muteRect().contains(at)) {
        emit muteClicked();
    } else if (volumeRect().contains(at)) {
        m_drag = Drag::Volume;
        volumeTo(at.x());
    } else if (fullScreenRect().contains(at)) {
        emit fullScreenClicked();
    }
}

void VideoControlsBar::mouseMoveEvent(QMouseEvent *event)
{
    // A drag follows the part it started on, whatever it crosses.
    if (event->buttons() & Qt::LeftButton) {
        if (m_drag == Drag::Seek)
            seekTo(event->position().toPoint().x());
        else if (m_drag == Drag::Volume)
            volumeTo(event->position().toPoint().x());
    }
    QWidget::mouseMoveEvent(event);
}

void VideoControlsBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag = Drag::None;
    QWidget::mouseReleaseEvent(event);
}

} // namespace tavrin

#include "moc_video_controls_bar.cpp"
