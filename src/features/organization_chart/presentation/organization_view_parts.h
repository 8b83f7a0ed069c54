#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin::organization_view {

/// A label in a font and text colour.
[[nodiscard]] QLabel *label(const QString &name, const QFont &font, const QColor &color,
                            QWidget *parent);
void recolor(QLabel *label, const QColor &color);

/// The sheets' close cross.
[[nodiscard]] QWidget *closeButton(const QString &name, const QString &accessibleName,
                                   std::function<void()> action, QWidget *parent);
/// A text link in the accent colour.
[[nodiscard]] QWidget *linkButton(const QString &name, const QString &text,
                                  std::function<void()> action, QWidget *parent);

/// A round (or rounded square) tile of a name's initials on the colour the
/// name derives.
class InitialsTile final : public QWidget {
    Q_OBJECT
public:
    InitialsTile(QString name, QString initials, int side, bool round, QWidget *parent = nullptr);
    ~InitialsTile() override;
    void setName(QString name, QString initials);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QString m_initials;
    bool m_round;
};

/// Closes the route (side sheet) that holds `widget`.
void closeRouteOf(QWidget *widget);

} // namespace tavrin::organization_view
