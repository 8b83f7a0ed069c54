#pragma once

#include "shared/states/view_binding.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <optional>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// The preview's moving bars: fourteen bars swinging between 3 px and their
/// own height, in the brand colour, while shown.
class NotificationSoundWaveform final : public QWidget {
    Q_OBJECT
public:
    explicit NotificationSoundWaveform(QWidget *parent = nullptr);
    ~NotificationSoundWaveform() override;

    /// Bar `index`'s height at animation value `t` (0 to 1).
    [[nodiscard]] static qreal barHeight(int index, qreal t);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_swing;
    ViewBinding m_binding;
};

/// One row of the sound settings: an icon, a label and a radio dot or a
/// chevron, as a compact line of the quick menu or a bordered tile of the
/// sheets. Painted; the whole row takes clicks, Space and Enter.
class NotificationSoundRow final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Trailing : quint8 { radio, chevron };
    enum class Form : quint8 { menuLine, tile };

    struct Look {
        QString icon;
        /// None: the text colour.
        std::optional<QColor> iconColor;
        Trailing trailing = Trailing::radio;
        Form form = Form::tile;
        /// Tile rows put the icon in a circle.
        bool iconInDisc = false;
    };

    NotificationSoundRow(Look look, QWidget *parent = nullptr);
    ~NotificationSoundRow() override;

    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    /// Shows the waveform beside the label (the preview plays).
    void setPreviewing(bool previewing);
    [[nodiscard]] bool isPreviewing() const;
    void setLabel(const QString &label);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void placeWaveform();

    Look m_look;
    bool m_selected = false;
    NotificationSoundWaveform *m_waveform;
    ViewBinding m_binding;
};

} // namespace tavrin
