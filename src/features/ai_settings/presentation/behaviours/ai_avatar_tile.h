#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

#include <functional>

namespace tavrin {

class ProviderContainer;

/// One round picture of an assistant persona: an asset or web SVG drawn as a
/// picture, a web raster through the file cache, a local file from disk;
/// rasters clipped round. `picture` is drawn centred in a `tile` square on a
/// tinted disc, ringed while selected; with `badge` a check mark sits at the
/// corner; an empty source shows the camera.
class AiAvatarTile final : public QAbstractButton {
public:
    AiAvatarTile(ProviderContainer &container, QString source, int tile, int picture, bool selected,
                 int badge, bool dimmed, std::function<void()> tap, QWidget *parent = nullptr);
    ~AiAvatarTile() override;

    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] const QString &source() const { return m_source; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_source;
    int m_tile;
    int m_picture;
    bool m_selected;
    int m_badge;
    bool m_dimmed;
    QPixmap m_local;
};

} // namespace tavrin
