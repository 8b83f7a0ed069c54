#pragma once

#include "features/settings/domain/setting_choices.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

namespace tavrin {

/// A text-size card: its label over a box two lines high of the sample
/// sentence, both at the size's own sample size whatever the application's
/// text size; the picked card's box is tinted in the brand colour.
class FontSizeCard final : public QAbstractButton {
    Q_OBJECT
public:
    FontSizeCard(AppFontSize size, QWidget *parent = nullptr);

    void setLabel(QString label);
    void setSample(QString sample);
    /// 200 wide among other cards of a bounded view; else as wide as the view.
    void setFixedCardWidth(std::optional<int> width);

    [[nodiscard]] AppFontSize fontSize() const { return m_size; }
    /// The label's and sample's font (independent of the text scale).
    [[nodiscard]] QFont sampleFont(QFont::Weight weight = QFont::Normal) const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    [[nodiscard]] int boxHeight() const;

    AppFontSize m_size;
    QString m_label;
    QString m_sample;
    std::optional<int> m_fixedWidth;
};

/// The picture of a conversation order for the current brightness, scaled to
/// fit inside `margin` from every edge.
class ChatSettingPreview final : public QWidget {
    Q_OBJECT
public:
    explicit ChatSettingPreview(int margin, QWidget *parent = nullptr);

    void setOrder(ConversationSortStrategy order);
    [[nodiscard]] ConversationSortStrategy order() const { return m_order; }
    /// The asset drawn now.
    [[nodiscard]] QString picturePath() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_margin;
    ConversationSortStrategy m_order = ConversationSortStrategy::lastInFirstOut;
};

} // namespace tavrin
