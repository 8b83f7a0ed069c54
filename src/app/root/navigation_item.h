#pragma once

#include "app/root/navigation_item_model.h"
#include "app/root/tap_area.h"

#include <QWidget>

#include <functional>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// One painted row of the sidebar: a leading bar and a highlight while
/// selected, the icon, and the tab's title while the sidebar is expanded.
class NavigationItem final : public TapArea {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 45;

    NavigationItem(NavigationItemModel model, bool selected, bool expanded,
                   std::function<void()> onTap, QWidget *parent = nullptr);
    ~NavigationItem() override;

    [[nodiscard]] const NavigationItemModel &model() const { return m_model; }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] bool isExpanded() const { return m_expanded; }
    void setSelected(bool selected);
    void setExpanded(bool expanded);
    void setTitle(QString title);
    /// The badge's text on the icon; empty hides it.
    void setBadge(QString text);
    [[nodiscard]] const QString &badge() const { return m_badge; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    NavigationItemModel m_model;
    bool m_selected;
    bool m_expanded;
    QString m_title;
    QString m_badge;
    qreal m_highlight;
    QVariantAnimation *m_highlightAnimation;
};

} // namespace tavrin
