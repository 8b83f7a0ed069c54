#pragma once

#include "shared/states/view_binding.h"

#include <QPointer>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class ProviderContainer;
struct CoreMemory;

/// One released memory as another person's message: the author, the type,
/// the title, the body read-only, and a row with "Copy" and the time.
class CoreMemoryBubble final : public QWidget {
    Q_OBJECT
public:
    CoreMemoryBubble(const CoreMemory &memory, QWidget *parent = nullptr);
    ~CoreMemoryBubble() override;

    [[nodiscard]] const QString &memoryId() const { return m_id; }
    /// The body as the clipboard gets it: the readable text, mentions by name.
    [[nodiscard]] const QString &copyText() const { return m_copyText; }
    void copy() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_id;
    QString m_copyText;
};

/// "My Core Memory": the company's released memories, newest at the bottom
/// like a chat, painted from the device and kept current by the list's
/// check. A spinner while nothing is shown yet, an error with "Retry" when
/// the first load failed, "No memories yet" for an empty list. Scrolling up
/// near the oldest bubble loads the next page.
class CoreMemoryDetailPage final : public QWidget {
    Q_OBJECT
public:
    explicit CoreMemoryDetailPage(ProviderContainer &container, QWidget *parent = nullptr);
    ~CoreMemoryDetailPage() override;

    [[nodiscard]] QScrollArea *list() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Shown : quint8 { loading, failed, empty, list };
    void render();
    void renderBubbles();
    void maybeLoadMore();

    ProviderContainer &m_container;
    QWidget *m_header;
    /// Opens a new memory's editor.
    CommonButton *m_create = nullptr;
    QLabel *m_title;
    QLabel *m_count;
    QStackedWidget *m_stack;
    QWidget *m_loading;
    QPointer<QWidget> m_failed;
    QWidget *m_empty;
    QLabel *m_emptyText;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QVBoxLayout *m_bubbles;
    QWidget *m_olderSpinner;
    QWidget *m_olderRetry;
    QStringList m_shownIds;
    quint64 m_shownRevision = 0;
    QString m_shownLanguage;
    bool m_atNewest = true;
    ViewBinding m_binding;
};

} // namespace tavrin
