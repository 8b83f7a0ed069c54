#pragma once

#include "shared/controls/kit_tap_target.h"

namespace tavrin {

class AppLoadingIndicator;

/// The round action button of table and list rows. Without an action it is
/// faded to 38 % and shows the arrow pointer; while busy it shows a spinner
/// in full colour and takes no taps. Always inside a hover tooltip.
class RowActionDisc final : public KitTapTarget {
    Q_OBJECT
public:
    struct Options {
        QString iconAsset;
        QColor iconColor;
        QColor fillColor;
        QString tooltip;
        int iconSize = 14;
        int diameter = 24;
        bool busy = false;
    };

    RowActionDisc(Options options, std::function<void()> action, QWidget *parent = nullptr);
    ~RowActionDisc() override;

    void setBusy(bool busy);
    [[nodiscard]] bool isBusy() const { return m_options.busy; }
    [[nodiscard]] QColor currentFill() const;
    [[nodiscard]] QColor currentIconColor() const;
    [[nodiscard]] QSize sizeHint() const override
    {
        return {m_options.diameter, m_options.diameter};
    }

protected:
    [[nodiscard]] bool isTappable() const override;
    void actionChanged() override { refresh(); }
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    Options m_options;
    AppLoadingIndicator *m_spinner;
};

} // namespace tavrin
