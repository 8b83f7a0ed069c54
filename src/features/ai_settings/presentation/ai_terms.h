#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>

namespace tavrin {

/// The terms of API access as a card on the surface colour: the title, the
/// introduction and the three sections with their bullet lines.
class AiTermsCard final : public QWidget {
    Q_OBJECT
public:
    explicit AiTermsCard(QWidget *parent = nullptr);
    ~AiTermsCard() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// The terms in a sheet (30 % of a wide window from the right, else from the
/// bottom) with "Connect", which closes it and then runs `onConnect`.
[[nodiscard]] QCoro::Task<> showAiTermsSheet(QWidget *context, std::function<void()> onConnect);

/// The same, not waited for; `onConnect` runs only while `context` lives.
void openAiTermsSheet(QWidget *context, std::function<void()> onConnect);

/// The accent link "Terms and Conditions for API Access".
[[nodiscard]] QWidget *aiTermsLink(std::function<void()> open, QWidget *parent);

} // namespace tavrin
