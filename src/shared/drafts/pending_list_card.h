#pragma once

#include <QAbstractButton>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class PendingSchedulePill;

/// One saved but unsent item: its time stamp, an optional header row,
/// title and body excerpt, and edit and delete buttons (with the schedule
/// pill at the row's right end). It changes nothing itself: the buttons call
/// the feature, which asks for any confirmation.
class PendingListCard final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QDateTime timestamp;
        QWidget *headerRow = nullptr;
        std::optional<QString> title;
        /// A read-only rich-text excerpt the feature prepared.
        QWidget *body = nullptr;
        std::function<void()> onEdit;
        /// Takes the edit button; returns the view to show instead, or
        /// nullptr to keep the button.
        std::function<QWidget *(QWidget *editButton)> editWrapper;
        std::function<void()> onDelete;
        bool deleting = false;
        PendingSchedulePill *schedulePill = nullptr;
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    explicit PendingListCard(Options options, QWidget *parent = nullptr);
    ~PendingListCard() override;

    [[nodiscard]] QString timestampText() const { return m_timestamp; }
    [[nodiscard]] bool showsTitle() const { return m_hasTitle; }
    [[nodiscard]] QAbstractButton *editButton() const { return m_edit; }
    [[nodiscard]] QAbstractButton *deleteButton() const { return m_delete; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_timestamp;
    bool m_hasTitle = false;
    QPointer<QAbstractButton> m_edit;
    QAbstractButton *m_delete = nullptr;
};

} // namespace tavrin
