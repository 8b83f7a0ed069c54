#pragma once

#include "features/auth/domain/user.h"
#include "shared/sheets/window_side_sheet.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;
class ProviderContainer;
class AppTheme;

/// A rounded panel of the profile screens: a fill (a gradient when a second
/// colour is given) and an optional border, both from the theme.
class ProfilePanel final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        ThemeColorOf fill;
        ThemeColorOf fillEnd;
        ThemeColorOf border;
        bool dashed = false;
        qreal radius = 12;
    };

    explicit ProfilePanel(Look look, QWidget *parent = nullptr);

    [[nodiscard]] QVBoxLayout *column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    QVBoxLayout *m_column;
};

/// A read-only line of the profile: an icon, a label above the value.
class ProfileInfoRow final : public QWidget {
    Q_OBJECT
public:
    ProfileInfoRow(QString icon, QWidget *parent = nullptr);
    void setTexts(const QString &label, const QString &value);
    [[nodiscard]] QString value() const;

private:
    QLabel *m_label;
    QLabel *m_value;
};

/// A tile of the profile sheet: an icon (or a spinner while busy), an
/// optional subtitle and the title, on a tinted card; a click runs it.
class ProfileActionTile final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ProfileActionTile(QWidget *parent = nullptr);

    void setIconPath(QString path);
    void setSubtitle(QString subtitle);
    void setBusy(bool busy);
    [[nodiscard]] QString iconPath() const { return m_icon; }
    [[nodiscard]] QString subtitle() const { return m_subtitle; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QString m_subtitle;
    bool m_busy = false;
};

/// The user the profile screens show: the fetched profile, else the session's.
[[nodiscard]] std::optional<User> shownProfileUser(ProviderContainer &container);
/// The first character of the name upper-cased, "-" without one.
[[nodiscard]] QString profileInitial(const std::optional<User> &user);

} // namespace tavrin
