#pragma once

#include "shared/sheets/window_side_sheet.h"

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;

/// A card the user picks: a rounded, painted tile with an optional icon, a
/// title and an optional description. Clicks and the space key pick it.
class ChoiceCard final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look : quint8 {
        /// The chosen card is outlined in the brand colour on a tinted fill,
        /// with a filled ring at its right.
        outlined,
        /// A radio dot leads the texts; the chosen card sits in a two-colour
        /// gradient frame, the other in a thin outline.
        gradientRadio,
    };

    explicit ChoiceCard(QWidget *parent = nullptr);

    void setLook(Look look);
    void setTitle(QString title);
    void setDescription(QString description);
    void setIconPath(QString path);
    /// Title size in logical pixels before the text scale (default 14).
    void setTitleSize(qreal size);
    /// Draws at half opacity and takes no clicks.
    void setDimmed(bool dimmed);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    /// The owner sets the choice from its state; a click never unpicks a card.
    void nextCheckState() override {}

private:
    [[nodiscard]] int textLeft() const;
    [[nodiscard]] int textWidth(int width) const;
    void paintOutlinedFrame(QPainter &painter);
    void paintGradientFrame(QPainter &painter);

    Look m_look = Look::outlined;
    QString m_title;
    QString m_description;
    QString m_iconPath;
    qreal m_titleSize = 14;
    bool m_dimmed = false;
};

/// The small capitalised section label of the settings sheets.
[[nodiscard]] QLabel *settingsSectionLabel(QWidget *parent = nullptr);
/// The heading of a settings section (large, bold).
[[nodiscard]] QLabel *settingsHeading(const TextStyle &style, QWidget *parent = nullptr);

/// The page of a screen that is not built yet: "Settings Coming Soon".
class ComingSoonPanel final : public QWidget {
    Q_OBJECT
public:
    ComingSoonPanel(std::function<QString(const AppLocalizations &)> title,
                    std::function<QString(const AppLocalizations &)> subtitle,
                    QWidget *parent = nullptr);
};

} // namespace tavrin
