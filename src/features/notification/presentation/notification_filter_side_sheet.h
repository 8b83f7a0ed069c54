#pragma once

#include "features/notification/domain/notification_filter.h"
#include "features/notification/domain/notification_repository.h"
#include "shared/states/view_binding.h"

#include <QAbstractButton>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// One event kind of the filter sheet: its icon, label and check mark.
class NotificationFilterOptionRow final : public QAbstractButton {
    Q_OBJECT
public:
    NotificationFilterOptionRow(QString code, QString label, bool selected,
                                QWidget *parent = nullptr);

    [[nodiscard]] const QString &code() const { return m_code; }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_code;
    bool m_selected;
};

/// The event kinds the list can be narrowed to, grouped and searchable. The
/// sheet edits a draft of the stored filter: "Confirm" stores it and reloads
/// page one, "Reset" clears the filter and reloads, and closing the sheet any
/// other way leaves the stored filter and the shown list as they were.
class NotificationFilterSideSheet final : public QWidget {
    Q_OBJECT
public:
    explicit NotificationFilterSideSheet(ProviderContainer &container, QWidget *parent = nullptr);
    ~NotificationFilterSideSheet() override;

    /// 412 px from the right on desktop, else 90 % of the height from the bottom.
    static void show(ProviderContainer &container, QWidget *context);

    [[nodiscard]] const NotificationFilterSet &draft() const { return m_draft; }
    void setQuery(const QString &query);
    void toggle(const QString &code);
    void confirm();
    void reset();
    void dismiss();

private:
    void render();
    void close(bool applied);

    ProviderContainer &m_container;
    NotificationFilterSet m_draft;
    QString m_query;
    QLabel *m_title;
    QWidget *m_groups;
    QVBoxLayout *m_groupsColumn;
    QWidget *m_resetButton = nullptr;
    QWidget *m_confirmButton = nullptr;
    ViewBinding m_binding;
};

} // namespace tavrin
