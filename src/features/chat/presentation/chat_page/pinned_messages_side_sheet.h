#pragma once

#include "core/state/subscription.h"
#include "features/chat/presentation/pinned_messages_notifier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrin {

class ProviderContainer;

/// The pinned messages of one conversation: a title with a close cross, then
/// the first load's spinner, its error, the empty text, or the paged list
/// (with "Retry" after a failed page). Each item jumps to its message (the
/// route closes with the id) or unpins it after a confirmation, the sheet
/// staying open.
class PinnedMessagesSideSheet final : public QWidget {
    Q_OBJECT
public:
    enum class Body : quint8 { Loading, Error, Empty, List };

    PinnedMessagesSideSheet(ProviderContainer &container, QString slug, QWidget *parent = nullptr);
    ~PinnedMessagesSideSheet() override;

    [[nodiscard]] Body body() const { return m_body; }
    [[nodiscard]] int itemCount() const { return m_itemCount; }

    /// Closes the route with `messageId`.
    void jumpTo(const QString &messageId);
    /// Asks, unpins and reports with a toast.
    [[nodiscard]] QCoro::Task<> unpin(QString messageId);

private:
    [[nodiscard]] PinnedMessagesNotifier &pins() const;
    void render(const PinnedMessagesState &state);
    void onScroll(int value);

    ProviderContainer &m_container;
    QString m_slug;
    Body m_body = Body::Loading;
    int m_itemCount = 0;

    QStackedWidget *m_stack = nullptr;
    QLabel *m_errorText = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_items = nullptr;
    QVBoxLayout *m_itemsLayout = nullptr;

    Subscription m_pinsSub;
};

/// The one unpin flow, for the sheet and the message's own action: asks
/// ("Confirm", "Cancel"), unpins, and tells the outcome in a toast (the
/// pinned state's error on a failure). Stops silently once `context` is gone.
[[nodiscard]] QCoro::Task<> confirmUnpinMessage(ProviderContainer &container,
                                                QPointer<QWidget> context, QString slug,
                                                QString messageId);

/// Opens the pinned messages over `context`'s navigator; completes with the
/// message to jump to, or none.
[[nodiscard]] QCoro::Task<std::optional<QString>>
showPinnedMessagesSideSheet(ProviderContainer &container, QString slug, QWidget *context);

} // namespace tavrin
