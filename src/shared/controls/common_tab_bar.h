#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace tavrin {

class TabController;

enum class TabAlignment : quint8 { Start, Center, Fill };

/// The kit's tab bar over a TabController: the selected title in
/// primaryText (weight 600), the others faded (weight 400), an indicator
/// across the whole selected tab, no divider. Click or Left/Right select.
class CommonTabBar final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        qreal indicatorThickness = 2.5;
        qreal fontSize = 15;
        bool scrollable = false;
        /// Scrollable bars: Start or Center; fixed bars always fill.
        TabAlignment alignment = TabAlignment::Start;
        /// Tab i below the list's size gets at least entry i as its width
        /// and 16 px of padding around its title; later tabs are plain.
        std::optional<QList<qreal>> minimumWidths;
    };

    CommonTabBar(TabController *controller, QStringList titles, Options options,
                 QWidget *parent = nullptr);
    CommonTabBar(TabController *controller, QStringList titles, QWidget *parent = nullptr);
    ~CommonTabBar() override;

    static constexpr int kHeight = 46;
    [[nodiscard]] const QStringList &titles() const { return m_titles; }
    void setTitles(QStringList titles);
    [[nodiscard]] int currentIndex() const;
    /// Where tab `index` is drawn (in widget coordinates, scroll applied).
    [[nodiscard]] QRectF tabRect(int index) const;
    /// The width a tab asks for before the bar shares out its space.
    [[nodiscard]] qreal naturalTabWidth(int index) const;
    [[nodiscard]] QColor labelColor(bool selected) const;
    [[nodiscard]] qreal scrollOffset() const { return m_scroll; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    /// A tab was tapped (also when it was selected already).
    void tabTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QList<QRectF> layoutTabs() const;
    [[nodiscard]] qreal contentWidth() const;
    void select(int index);
    void revealCurrent();
    void clampScroll();

    QPointer<TabController> m_controller;
    QStringList m_titles;
    Options m_options;
    qreal m_scroll = 0;
};

} // namespace tavrin
