#pragma once

#include "core/types/failure.h"
#include "features/notification/domain/notification_item.h"
#include "shared/states/view_binding.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QListView;
class QStackedWidget;
class QTimer;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;
class CommonButton;
class CommonSvg;
class CommonTabBar;
class NotificationSettingIcon;
class ProviderContainer;
class TabController;

/// The rows of one tab: a heading per day, the day's notifications, and a
/// footer while a next page loads or failed. A change that keeps the rows
/// (a read mark) updates those rows alone.
class NotificationRowsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind : quint8 { heading, item, footer };
    struct Row {
        Kind kind = Kind::item;
        QString heading;
        NotificationItem item;
        bool firstOfDay = false;
        bool lastOfDay = false;
        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<Row> rows);
    [[nodiscard]] const Row &row(int index) const { return m_rows.at(index); }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Row> m_rows;
};

/// Paints the rows: headings, the day's rounded block with its tiles, the
/// footer's spinner text or error.
class NotificationRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit NotificationRowDelegate(const NotificationRowsModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const override;
    /// Where a row's mark-read icon is drawn within `rect`.
    [[nodiscard]] static QRect readIconRect(const QRect &rect);

    void setNow(QDateTime now) { m_now = std::move(now); }
    void setFooterError(QString error) { m_footerError = std::move(error); }

private:
    const NotificationRowsModel &m_model;
    QDateTime m_now;
    QString m_footerError;
};

/// The notification centre of the notifications tab: the Unread, Read and
/// All tabs over the session's one list, by day, with mark one and all read,
/// paging, the event filter and the sound setting.
class NotificationListPage final : public QWidget {
    Q_OBJECT
public:
    /// `now` gives the current time for the day groups and ages (the
    /// container's clock when empty).
    explicit NotificationListPage(ProviderContainer &container, QWidget *parent = nullptr,
                                  std::function<QDateTime()> now = {});
    ~NotificationListPage() override;

    [[nodiscard]] int selectedTab() const;
    void selectTab(int index);
    /// The rows the selected tab shows now.
    [[nodiscard]] const NotificationRowsModel &rows() const { return *m_model; }
    /// Acts as a click on row `index` (on its read icon when `onReadIcon`).
    void activateRow(int index, bool onReadIcon = false);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void refreshRows();
    void showFailure(const Failure &failure);
    void maybeLoadMore();
    [[nodiscard]] QDateTime now() const;

    ProviderContainer &m_container;
    std::function<QDateTime()> m_now;
    TabController *m_tabs;
    CommonTabBar *m_tabBar = nullptr;
    QLabel *m_title = nullptr;
    NotificationSettingIcon *m_soundButton = nullptr;
    CommonButton *m_filterButton = nullptr;
    CommonButton *m_markAll = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_empty = nullptr;
    CommonSvg *m_emptyIcon = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptySubtitle = nullptr;
    /// A failed first page with nothing listed: the error and its retry.
    QWidget *m_failed = nullptr;
    QWidget *m_failedView = nullptr;
    std::optional<Failure> m_shownFailure;
    const AppLocalizations *m_failedTexts = nullptr;
    bool m_failedDark = false;
    QListView *m_list = nullptr;
    NotificationRowsModel *m_model = nullptr;
    NotificationRowDelegate *m_delegate = nullptr;
    /// Gathers a burst of list changes into one rebuild of the rows.
    QTimer *m_coalesce = nullptr;
    bool m_bootstrapped = false;
    quint64 m_toldErrorSerial = 0;
    ViewBinding m_binding;
};

} // namespace tavrin
