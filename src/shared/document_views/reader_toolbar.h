#pragma once

#include "shared/controls/kit_tap_target.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

/// The strip above a document: the theme's surface with a thin divider along
/// its bottom edge; its children form one row.
class ReaderToolbar final : public QWidget {
    Q_OBJECT
public:
    explicit ReaderToolbar(QList<QWidget *> children = {}, QWidget *parent = nullptr);
    ~ReaderToolbar() override;

    void addWidget(QWidget *child);
    void addStretch();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
};

/// A compact icon button of the reader (20-point icon in the muted text
/// colour). Without an action it is shown disabled and takes no taps; its
/// tooltip still shows.
class ReaderToolbarButton final : public KitTapTarget {
    Q_OBJECT
public:
    ReaderToolbarButton(QString icon, QString tooltip, std::function<void()> action = {},
                        QWidget *parent = nullptr);
    ~ReaderToolbarButton() override;

    static constexpr int kIconSide = 20;

    void setIcon(QString icon);
    [[nodiscard]] const QString &iconPath() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void actionChanged() override;

private:
    QString m_icon;
};

} // namespace tavrin
