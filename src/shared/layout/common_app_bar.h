#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class IconTapButton;
class ProviderContainer;

/// The page's app bar: a 56 px bar in the surface colour over a 1.5 px rule.
/// Leading, first match: the given view; with the drawer flag the menu
/// button (toggles the app drawer); on a route that can be closed the back
/// button (the back action, else close the route); else none.
class CommonAppBar final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        /// Replaces the title text.
        QWidget *titleView = nullptr;
        QList<QWidget *> actions;
        /// Replaces the automatic leading button.
        QWidget *leading = nullptr;
        std::function<void()> onBack;
        bool drawer = false;
        /// Centred only on a desktop-size window.
        bool centerTitle = false;
        /// The session, for the drawer controller (may be null).
        ProviderContainer *container = nullptr;
    };

    enum class Leading : quint8 { Given, Menu, Back, None };

    explicit CommonAppBar(Options options, QWidget *parent = nullptr);
    ~CommonAppBar() override;

    /// The height page frames reserve: the bar plus its rule.
    static constexpr qreal kPreferredHeight = 57.5;
    static constexpr int kBarHeight = 56;

    [[nodiscard]] Leading leading() const { return m_leadingKind; }
    [[nodiscard]] bool isTitleCentered() const;
    [[nodiscard]] QWidget *titleWidget() const;
    [[nodiscard]] QColor ruleColor() const;
    /// Chooses the leading button again (the route may have changed).
    void refreshLeading();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();

    Options m_options;
    QLabel *m_titleLabel = nullptr;
    IconTapButton *m_menu;
    IconTapButton *m_back;
    Leading m_leadingKind = Leading::None;
};

} // namespace tavrin
