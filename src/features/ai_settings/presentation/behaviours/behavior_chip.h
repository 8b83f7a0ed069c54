#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QString>

#include <functional>
#include <optional>

namespace tavrin {

/// What a chip shows after its label.
enum class BehaviorChipTrailing : quint8 { none, checkOnSelected, alwaysShow };

/// The look of one family of option chips.
struct BehaviorChipStyle {
    QMargins padding;
    qreal radius = 0;
    std::optional<int> fixedWidth;
    qreal borderWidth = 1;
    qreal selectedBorderWidth = 1;
    bool dimUnselectedEmoji = false;
    qreal emojiSize = 0;
    qreal labelSize = 0;
    BehaviorChipTrailing trailing = BehaviorChipTrailing::none;
    bool expandLabel = false;
    QColor selectedBackground;
    QColor borderColor;
    QColor selectedBorderColor;
    QColor selectedLabelColor;
    QColor labelColor;
    QFont::Weight selectedWeight = QFont::DemiBold;
    QFont::Weight weight = QFont::Normal;
    /// None: the theme's surface, and unselected labels in its text colour.
    std::optional<QColor> background;

    /// The persona selector's chips: content wide, a check while selected.
    [[nodiscard]] static BehaviorChipStyle selector();
    /// The behaviour editor's chips: fixed width, a badge in both states.
    [[nodiscard]] static BehaviorChipStyle editor();
};

/// One persona option: its emoji and label, selected or not. Read-only chips
/// react to nothing and show no trailing mark; without a tap action a chip is
/// inert but looks the same.
class BehaviorChip final : public QAbstractButton {
    Q_OBJECT
public:
    BehaviorChip(QString label, QString emoji, bool selected, BehaviorChipStyle style,
                 std::function<void()> onTap = {}, bool readOnly = false,
                 QWidget *parent = nullptr);
    ~BehaviorChip() override;

    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] bool isReadOnly() const { return m_readOnly; }
    /// The trailing mark drawn now.
    [[nodiscard]] BehaviorChipTrailing shownTrailing() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    QString m_emoji;
    bool m_selected;
    BehaviorChipStyle m_style;
    std::function<void()> m_onTap;
    bool m_readOnly;
};

} // namespace tavrin
