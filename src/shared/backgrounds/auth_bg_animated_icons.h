#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QTimer;
QT_END_NAMESPACE

namespace tavrin {

/// The sign-in background: a loose, seeded grid of small line icons that
/// drift, lean towards the pointer with depth and fade out towards a calm
/// oval in the middle. The same size always gives the same picture.
class AuthBgAnimatedIcons final : public QWidget {
    Q_OBJECT
public:
    struct BgIcon {
        QString asset;
        qreal x = 0; ///< fraction of the width
        qreal y = 0; ///< fraction of the height
        qreal depth = 0;
        int quarterTurns = 0;
        qreal phaseX = 0;
        qreal speedX = 0;
        qreal phaseY = 0;
        qreal speedY = 0;
    };

    /// The icons found under "assets/svgs/auth_bg_icons/" in the bundle, or
    /// `assets` when given (tests).
    explicit AuthBgAnimatedIcons(std::optional<QStringList> assets = std::nullopt,
                                 QWidget *parent = nullptr);
    ~AuthBgAnimatedIcons() override;

    /// The last pointer position in screen coordinates, written by the
    /// sign-in screens; never cleared once set.
    static void setCursorPosition(QPointF globalPos);
    [[nodiscard]] static std::optional<QPointF> cursorPosition();

    [[nodiscard]] static bool isSmallArea(QSize area)
    {
        return qMin(area.width(), area.height()) < 600;
    }
    [[nodiscard]] static int iconCountFor(QSize area);
    /// The seeded arrangement for an area (a full grid, so possibly a few more
    /// icons than the count).
    [[nodiscard]] static QList<BgIcon> computeLayout(const QStringList &assets, QSize area);
    /// Columns and rows of the grid for `n` icons over an area.
    [[nodiscard]] static std::pair<int, int> gridFor(int n, QSize area);
    /// Opacity of an icon at fractions (x, y) of the area.
    [[nodiscard]] static qreal opacityAt(qreal x, qreal y, bool small);
    [[nodiscard]] static qreal smoothstep(qreal a, qreal b, qreal v);

    [[nodiscard]] const QList<BgIcon> &icons() const { return m_icons; }
    [[nodiscard]] QPointF smoothedPointer() const { return m_smoothed; }
    /// One frame: elapsed time and the pointer smoothing step.
    void tick(qreal elapsedSeconds);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QStringList m_assets;
    QList<BgIcon> m_icons;
    QSize m_laidOut;
    QPointF m_target;
    QPointF m_smoothed;
    qreal m_elapsed = 0;
    QTimer *m_frames;
    QElapsedTimer m_clock;
};

} // namespace tavrin
