#pragma once

#include "shared/states/view_binding.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QVariantAnimation;

namespace tavrin {

class CommonButton;
class TemplateDocumentView;

/// A summary drawn as a document. Texts that stream in are drawn at most
/// once a frame: only the newest text of a frame is handed to the document,
/// which walks it again from its first changed block.
class SummaryView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;

    explicit SummaryView(QWidget *parent = nullptr);
    ~SummaryView() override;

    void setSummary(const QString &text);
    /// Draws a pending text now.
    void flush();
    [[nodiscard]] TemplateDocumentView *document() const { return m_document; }
    [[nodiscard]] const QString &pendingText() const { return m_pending; }

private:
    TemplateDocumentView *m_document;
    QString m_pending;
    QTimer m_frame;
};

/// The pulsing dot beside "Summarizing with AI…" while text arrives: 8 × 8,
/// its opacity from 0.3 to 1.0 and back, 900 ms each way.
class StreamingDot final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHalfPeriodMs = 900;

    explicit StreamingDot(QWidget *parent = nullptr);
    ~StreamingDot() override;

    [[nodiscard]] qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_pulse;
    qreal m_opacity = 1.0;
};

/// What a summary sheet shows when no summary could be made, with "Retry".
class SummarizeErrorBody final : public QWidget {
    Q_OBJECT
public:
    SummarizeErrorBody(std::function<void()> onRetry, QWidget *parent = nullptr);
    ~SummarizeErrorBody() override;

    [[nodiscard]] CommonButton *retryButton() const { return m_retry; }
    /// The service's own words when it refused, under the fixed text.
    void setDetail(const QString &detail);

private:
    QLabel *m_icon;
    QLabel *m_text;
    QLabel *m_detail;
    CommonButton *m_retry;
    ViewBinding m_binding;
};

} // namespace tavrin
