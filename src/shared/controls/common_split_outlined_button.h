#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class CommonInkWell;
class CommonSvg;

/// An outlined button of two tap targets: the label segment runs the main
/// action, the trailing icon segment its own action (independent of the
/// main one). Outline, rule, label and icon share one colour: the brand
/// accent of the given colour while a main action is given, else the
/// theme's disabled colour.
class CommonSplitOutlinedButton final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString label;
        QString trailingIcon;
        std::optional<QColor> color;
    };

    CommonSplitOutlinedButton(Options options, std::function<void()> mainAction,
                              std::function<void()> trailingAction, QWidget *parent = nullptr);
    ~CommonSplitOutlinedButton() override;

    static constexpr int kHeight = 48;
    void setMainAction(std::function<void()> action);
    [[nodiscard]] QColor currentColor() const;
    [[nodiscard]] CommonInkWell *mainSegment() const { return m_main; }
    [[nodiscard]] CommonInkWell *trailingSegment() const { return m_trailing; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Options m_options;
    bool m_hasMain;
    QLabel *m_label;
    CommonSvg *m_icon;
    CommonInkWell *m_main;
    CommonInkWell *m_trailing;
};

} // namespace tavrin
