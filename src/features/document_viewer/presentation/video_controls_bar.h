#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

namespace tavrin {

/// The controls over a playing video, painted, their parts hit-tested
/// rectangles. The desktop layout is a bar: the seek bar along its top, then
/// play or pause, mute, the volume slider, the position ("0:04 / 1:23"), a
/// flexible space and the full screen toggle. The touch layout (narrow views)
/// covers the whole stage: play or pause in the middle (48 px, 56 in full
/// screen) and a bottom bar with the seek bar, the position, a flexible space
/// and the full screen toggle. Each part has a tooltip in the window's language.
class VideoControlsBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    explicit VideoControlsBar(QWidget *parent = nullptr);

    void setState(bool playing, bool muted, int volume, std::chrono::milliseconds position,
                  std::optional<std::chrono::milliseconds> duration, bool fullScreen);
    void setTouchLayout(bool touch);
    [[nodiscard]] bool isTouchLayout() const { return m_touch; }
    [[nodiscard]] QString positionText() const;
    [[nodiscard]] bool showsPlaying() const { return m_playing; }

    /// Empty where the layout has no such part (mute and volume in the touch layout).
    [[nodiscard]] QRect playRect() const;
    [[nodiscard]] QRect muteRect() const;
    [[nodiscard]] QRect volumeRect() const;
    [[nodiscard]] QRect fullScreenRect() const;
    [[nodiscard]] QRect seekRect() const;
    /// The tooltip at `at`, empty over no part.
    [[nodiscard]] QString toolTipAt(QPoint at) const;

    /// "m:ss", or "h:mm:ss" from an hour on.
    [[nodiscard]] static QString formatTime(std::chrono::milliseconds time);

signals:
    void playPauseClicked();
    void muteClicked();
    /// 0..100, from a press on or a drag along the volume slider.
    void volumeRequested(int volume);
    void fullScreenClicked();
    void seekRequested(std::chrono::milliseconds position);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Drag { None, Seek, Volume };

    [[nodiscard]] int bandTop() const;
    void seekTo(int x);
    void volumeTo(int x);

    bool m_playing = false;
    bool m_muted = false;
    int m_volume = 100;
    bool m_fullScreen = false;
    bool m_touch = false;
    Drag m_drag = Drag::None;
    std::chrono::milliseconds m_position{0};
    std::optional<std::chrono::milliseconds> m_duration;
};

} // namespace tavrin
