#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

/// Fetches the bytes of a picture from the web (none on failure). The app
/// shell installs one over the shared HTTP client and file cache.
using RemoteSvgLoader = std::function<QCoro::Task<std::optional<QByteArray>>(QUrl)>;

/// An SVG icon of the asset bundle (":/assets/svgs/...", given as
/// "assets/svgs/..."), or of a web address (a path beginning with "http",
/// fetched once per process through the installed loader), drawn inside its
/// box with the aspect kept, optionally tinted in one colour (source-in). Names resolve through
/// PictureBundle (raster names draw their SVG twin); an untinted icon drawn "in the current
/// colour" takes the theme's text colour, and our own drawings take the theme's palette. A
/// picture the bundle does not have draws nothing.
class CommonSvg final : public QWidget {
    Q_OBJECT
public:
    CommonSvg(QString path, QSize size, std::optional<QColor> color = std::nullopt,
              QWidget *parent = nullptr);
    ~CommonSvg() override;

    void setPath(QString path);
    void setColor(std::optional<QColor> color);
    /// Tint with the theme's primaryText when no colour is given.
    void setAdaptiveColor(bool adaptive);
    [[nodiscard]] const QString &path() const { return m_path; }
    /// The paint colour: the given colour, else primaryText with the adaptive
    /// flag, else none (the picture's own colours).
    [[nodiscard]] std::optional<QColor> effectiveColor() const;

    [[nodiscard]] QSize sizeHint() const override;

    /// Paints an icon into `box` (the shared path of every kit component).
    static void paint(QPainter &painter, const QRectF &box, const QString &path,
                      std::optional<QColor> color);
    /// The icon as a pixmap of `size` at `ratio` (cached by path, size, ratio,
    /// colour and theme revision).
    [[nodiscard]] static QPixmap pixmap(const QString &path, QSize size, qreal ratio,
                                        std::optional<QColor> color);
    /// True when the bundle has the picture (or a web picture has arrived).
    [[nodiscard]] static bool isDrawable(const QString &path);
    /// A path that names a web address rather than an asset.
    [[nodiscard]] static bool isRemote(const QString &path);
    /// Installs the loader of web pictures (none: they draw nothing).
    static void setRemoteLoader(RemoteSvgLoader loader);
    /// Whether the picture of a web address has arrived.
    [[nodiscard]] static bool hasRemotePicture(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fetchIfRemote();

    QString m_path;
    QSize m_size;
    std::optional<QColor> m_color;
    bool m_adaptive = false;
};

} // namespace tavrin
