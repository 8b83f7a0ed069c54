#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace tavrin {

/// A horizontal rule 1 px high, default colour the semantic border.
class CommonDivider final : public QWidget {
    Q_OBJECT
public:
    explicit CommonDivider(std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);
    ~CommonDivider() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_color;
};

} // namespace tavrin
