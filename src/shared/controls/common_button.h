#pragma once

#include <QAbstractButton>
#include <QColor>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

class AppLoadingIndicator;
class HoverPopover;

/// What a kit button runs on a tap: a task the button waits for.
using ButtonAction = std::function<QCoro::Task<>()>;
/// Turns a plain function into a ButtonAction that completes at once.
[[nodiscard]] ButtonAction syncAction(std::function<void()> action);

/// The filled button of the kit. While its action runs the button is busy:
/// it shows the spinner and takes no taps, so one button never runs its
/// action twice at the same time. Without an action, or with the loading
/// flag, it is disabled.
class CommonButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        QString label;
        /// An icon shown when there is no label (the square form).
        QString iconPath;
        /// An icon drawn before the label, in the label's colour.
        QString leadingIconPath;
        /// Default the brand blue, through the brand accent rule.
        std::optional<QColor> background;
        std::optional<QColor> foreground;         ///< default white
        std::optional<QColor> disabledBackground; ///< default the theme's disabled colour
        std::optional<int> width;
        std::optional<int> height;
        /// Default the theme's button label size.
        std::optional<qreal> fontSize;
        /// Default the theme's button radius.
        std::optional<qreal> radius;
        QString tooltip;
        bool loading = false;
    };

    explicit CommonButton(Options options, ButtonAction action = {}, QWidget *parent = nullptr);
    ~CommonButton() override;

    /// The square icon button: `dimension` wide and high (default 39).
    [[nodiscard]] static CommonButton *square(QString iconPath, ButtonAction action,
                                              int dimension = 39,
                                              std::optional<QColor> background = std::nullopt,
                                              bool loading = false, QString tooltip = {},
                                              QWidget *parent = nullptr);

    void setAction(ButtonAction action);
    void setLoading(bool loading);
    void setLabel(QString label);
    /// The icon of the square form (a play button that turns into pause).
    void setIconPath(QString iconPath);
    void setTooltipText(QString tooltip);
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] bool isLoading() const { return m_options.loading; }
    /// Shows the spinner (loading or busy).
    [[nodiscard]] bool showsSpinner() const { return m_options.loading || m_busy; }
    [[nodiscard]] bool hasTooltip() const;
    /// The fill drawn now.
    [[nodiscard]] QColor currentBackground() const;
    [[nodiscard]] const Options &options() const { return m_options; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void run();
    void refresh();

    Options m_options;
    ButtonAction m_action;
    bool m_busy = false;
    AppLoadingIndicator *m_spinner;
    HoverPopover *m_tooltip = nullptr;
};

/// The outlined button: no inner padding, outline in the foreground colour
/// while it has an action. A tap calls the action without waiting for it.
class CommonOutlinedButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        QString label;
        /// An icon drawn before the label, in the label's colour.
        QString leadingIconPath;
        /// Default the brand blue, through the brand accent rule.
        std::optional<QColor> foreground;
        std::optional<QColor> spinnerColor;
        std::optional<int> width;
        int height = 40;
        /// Default the theme's outline width.
        std::optional<qreal> outlineWidth;
        std::optional<QColor> background;
        /// Default the theme's button radius.
        std::optional<qreal> radius;
        bool loading = false;
    };

    CommonOutlinedButton(Options options, std::function<void()> action = {},
                         QWidget *parent = nullptr);
    ~CommonOutlinedButton() override;

    void setAction(std::function<void()> action);
    void setLoading(bool loading);
    void setLabel(QString label);
    [[nodiscard]] QColor outlineColor() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    Options m_options;
    std::function<void()> m_action;
    AppLoadingIndicator *m_spinner;
};

} // namespace tavrin
