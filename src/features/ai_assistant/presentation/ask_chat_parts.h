#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin::ai_assistant {

/// The thinking row: the bobbing avatar, the status text swept by a blue
/// band every 2.4 s, and the animated dots.
class AskThinkingRow final : public QWidget {
    Q_OBJECT
public:
    explicit AskThinkingRow(QWidget *parent = nullptr);
    ~AskThinkingRow() override;

    /// The indicator's message: a known key gets its text; a text that ends
    /// in "..." loses the dots.
    void setStatus(const QString &message);
    [[nodiscard]] const QString &statusText() const { return m_status; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString m_key;
    QString m_status;
    qreal m_wave = 0;
    qreal m_bounce = 0;
    QVariantAnimation *m_waveAnimation = nullptr;
    QVariantAnimation *m_bounceAnimation = nullptr;
    QWidget *m_dots = nullptr;
};

/// The greeting of an empty chat: "Hi, <first name>!" or "Hi there!", and
/// "How can I help you today?".
class AskGreeting final : public QWidget {
    Q_OBJECT
public:
    explicit AskGreeting(QWidget *parent = nullptr);

    void setUserName(const QString &name);
    [[nodiscard]] QString headline() const;

    /// The first word of the trimmed name; empty when there is none.
    [[nodiscard]] static QString firstName(const QString &name);

private:
    void retranslate();

    QString m_name;
    QLabel *m_headline = nullptr;
    QLabel *m_subline = nullptr;
};

/// The error strip above the chat: the warning badge, the text, "Dismiss"
/// and, for provider chats, "Retry".
class AskErrorBanner final : public QWidget {
    Q_OBJECT
public:
    AskErrorBanner(bool offersRetry, QWidget *parent = nullptr);

    void setError(const QString &text);

signals:
    void dismissRequested();
    void retryRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_text = nullptr;
    QPushButton *m_retry = nullptr;
    QPushButton *m_dismiss = nullptr;
};

} // namespace tavrin::ai_assistant
