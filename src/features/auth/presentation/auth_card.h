#pragma once

#include <QWidget>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

/// The framed card of the sign-in screens: a column of children stretched to
/// its width, 16 px of inner space, rounded corners, a thin border and a soft
/// shadow.
class AuthCard final : public QWidget {
    Q_OBJECT
public:
    explicit AuthCard(QWidget *parent = nullptr);

    [[nodiscard]] QVBoxLayout *column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_column;
};

} // namespace tavrin
