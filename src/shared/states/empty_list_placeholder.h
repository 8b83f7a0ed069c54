#pragma once

#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;

/// An empty list: the message (and an optional action button) above faded
/// ghost rows that hint at the rows to come. The ghost rows never scroll and
/// are hidden from accessibility tools.
class EmptyListPlaceholder final : public QWidget {
    Q_OBJECT
public:
    EmptyListPlaceholder(const QString &message, CommonButton *action = nullptr,
                         QWidget *parent = nullptr);
    ~EmptyListPlaceholder() override;

    static constexpr int kGhostRowCount = 16;
    static constexpr int kGhostRowHeight = 52;
    void setMessage(const QString &message);
    [[nodiscard]] QLabel *messageLabel() const { return m_message; }
    [[nodiscard]] QWidget *ghostRows() const { return m_ghosts; }

private:
    QLabel *m_message;
    QWidget *m_ghosts;
};

} // namespace tavrin
