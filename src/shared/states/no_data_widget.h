#pragma once

#include <QString>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QSpacerItem;
QT_END_NAMESPACE

namespace tavrin {

class CommonSvg;

/// The no-data picture (sized in percent of the window) above a message.
class NoDataWidget final : public QWidget {
    Q_OBJECT
public:
    NoDataWidget(QString message, std::optional<qreal> widthPercent = std::nullopt,
                 std::optional<qreal> heightPercent = std::nullopt, QWidget *parent = nullptr);
    ~NoDataWidget() override;

    /// The picture's box for a window: the given percentages, else 40 × 40 %
    /// on a desktop-size window and 30 × 20 % below it.
    [[nodiscard]] static QSize pictureBox(QSize window, std::optional<qreal> widthPercent,
                                          std::optional<qreal> heightPercent);
    /// The gap under the picture: 2 % of the window height.
    [[nodiscard]] static int gapFor(QSize window);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void relayout();

    std::optional<qreal> m_widthPercent;
    std::optional<qreal> m_heightPercent;
    CommonSvg *m_picture;
    QSpacerItem *m_gap;
};

} // namespace tavrin
