#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

/// The box of the date and time fields: the value (or the hint, muted) and
/// an icon at the end; with a value the icon is the red cancel circle, whose
/// tap clears. A tap elsewhere (or Space/Enter) opens the picker.
class PickerField final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString hint;
        /// The icon shown without a value.
        QString icon;
        std::optional<QColor> iconColor;
        /// Default 0xFF979DD6.
        std::optional<QColor> borderColor;
        /// None: 40 on a desktop-size window, else 50.
        std::optional<int> height;
        /// None fills the available width.
        std::optional<int> width;
    };

    explicit PickerField(Options options, QWidget *parent = nullptr);
    ~PickerField() override;

    /// The shown value's text, none for the hint.
    void setValueText(std::optional<QString> text);
    [[nodiscard]] const std::optional<QString> &valueText() const { return m_value; }
    /// What the field shows now.
    [[nodiscard]] QString shownText() const { return m_value.value_or(m_options.hint); }
    /// The rectangle of the end icon (the cancel circle with a value).
    [[nodiscard]] QRect iconRect() const;

    /// 40 on a desktop-size window, else 50.
    [[nodiscard]] static int responsiveHeight(const QWidget *context);

    /// Fills `host` with a field whose tap calls `onTap` and whose cancel
    /// circle calls `onClear` (when it is set at the time of the tap).
    [[nodiscard]] static PickerField *
    attach(QWidget *host, Options options, std::function<void()> onTap,
           std::function<const std::function<void()> &()> onClear);

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void tapped();
    void clearTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Options m_options;
    std::optional<QString> m_value;
};

} // namespace tavrin
