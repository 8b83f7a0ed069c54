#pragma once

#include "core/async/alive_guard.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLineEdit;
QT_END_NAMESPACE

namespace tavrin {

/// The colour attributes of a rich-text editor's current selection, as the
/// colour picker reads and changes them ("color" or "background").
class ColorAttributeTarget {
public:
    virtual ~ColorAttributeTarget() = default;
    [[nodiscard]] virtual std::optional<QString> selectionAttribute(const QString &name) const = 0;
    /// None removes the attribute.
    virtual void applyInlineAttribute(const QString &name, std::optional<QString> value) = 0;

    /// Turns false when the target is destroyed, so that a view that outlives
    /// it drops its result instead of reaching it.
    [[nodiscard]] AliveToken targetAlive() const { return m_targetAlive.token(); }

private:
    AliveGuard m_targetAlive;
};

/// What the colour view was closed with: a colour, or a request to clear it.
struct ColorPickResult {
    bool clear = false;
    std::optional<QColor> color;
};

/// The text or highlight colour view: preset swatches, a free
/// saturation-and-value area with a hue slider and a hex field, "Clear" and
/// "OK". Closes through `onDone` (none for the cross).
class QuillColorPickerView final : public QWidget {
    Q_OBJECT
public:
    QuillColorPickerView(QColor initial, bool highlight,
                         std::function<void(std::optional<ColorPickResult>)> onDone,
                         QWidget *parent = nullptr);
    ~QuillColorPickerView() override;

    [[nodiscard]] const QColor &selected() const { return m_selected; }
    void setSelected(const QColor &color);
    /// The preset swatches of the mode, in order.
    [[nodiscard]] static QList<QColor> presets(bool highlight);
    /// The default colour of the mode when the selection has none.
    [[nodiscard]] static QColor defaultColor(bool highlight);

private:
    QColor m_selected;
    std::function<void(std::optional<ColorPickResult>)> m_onDone;
    QWidget *m_swatches;
    QWidget *m_area;
    QLineEdit *m_hex;
};

/// Opens the colour view for the editor's selection (a dialog on desktop-size
/// windows, else a bottom sheet) and applies the result: "Clear" removes the
/// attribute, a colour stores it as "#AARRGGBB", the cross changes nothing.
/// `target` may go while the view is open: the result is then dropped.
[[nodiscard]] QCoro::Task<> showQuillColorPicker(QWidget *context, ColorAttributeTarget &target,
                                                 bool highlight);

} // namespace tavrin
