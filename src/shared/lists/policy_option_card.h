#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

/// One bullet of a policy option: a bold lead ("Best For:") and its text.
struct PolicyBullet {
    QString lead;
    QString text;
};

/// One choice of a policy page: a radio, a title, an optional body and
/// bullets, framed with a gradient while chosen. The preview form explains a
/// policy without offering a choice. The card never changes the choice
/// itself: it reports the value and the page rebuilds it.
class PolicyOptionCard final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString value;
        QString groupValue;
        std::function<void(const QString &)> onSelect;
        QString title;
        QList<PolicyBullet> bullets;
        bool disabled = false;
        std::optional<QString> body;
        bool preview = false;
    };

    explicit PolicyOptionCard(Options options, QWidget *parent = nullptr);
    ~PolicyOptionCard() override;

    [[nodiscard]] bool isChosen() const
    {
        return m_options.preview || m_options.value == m_options.groupValue;
    }
    [[nodiscard]] bool hasRadio() const { return !m_options.preview; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] qreal frameWidth() const;
    [[nodiscard]] QColor bodyColor() const;
    void select();

    Options m_options;
    QWidget *m_radio = nullptr;
};

} // namespace tavrin
