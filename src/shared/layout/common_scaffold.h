#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace tavrin {

class CommonAppBar;

/// The page frame: the app bar on top, the body filling the rest, and an
/// optional floating action button 16 px from the bottom right corner.
class CommonScaffold final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        CommonAppBar *appBar = nullptr;
        QWidget *body = nullptr;
        QWidget *floatingActionButton = nullptr;
        /// Default the scheme's surface.
        std::optional<QColor> background;
    };

    explicit CommonScaffold(Options options, QWidget *parent = nullptr);
    ~CommonScaffold() override;

    static constexpr int kFabMargin = 16;
    [[nodiscard]] CommonAppBar *appBar() const { return m_options.appBar; }
    [[nodiscard]] QWidget *body() const { return m_options.body; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Options m_options;
};

} // namespace tavrin
