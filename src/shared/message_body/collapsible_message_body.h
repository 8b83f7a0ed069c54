#pragma once

#include "shared/message_body/delta_content_layout.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <optional>

namespace tavrin {

class AppTheme;

/// The messages whose long body the user expanded: empty at first, living
/// as long as the conversation's state (the chat page clears it on close).
class ExpandedMessageIds final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] bool contains(const QString &messageId) const
    {
        return m_ids.contains(messageId);
    }
    [[nodiscard]] const QSet<QString> &ids() const { return m_ids; }
    /// Adds the id when absent, removes it when present.
    void toggle(const QString &messageId);
    void clear();

Q_SIGNALS:
    void changed();

private:
    QSet<QString> m_ids;
};

/// The long-body rule: more than 12 line breaks ("\n", or a backslash and
/// "n" inside delta JSON), or a raw length and a readable length both over
/// the width's character limit.
struct LongBodyRule {
    static constexpr qreal kReferenceWidth = 273;
    static constexpr int kReferenceChars = 700;
    static constexpr int kMaxLineBreaks = 12;
    /// The clamped height of a collapsed body and where its fade starts.
    static constexpr qreal kCollapsedHeight = 252;
    static constexpr qreal kFadeStart = 224;
    /// Space between the body and its toggle.
    static constexpr qreal kToggleGap = 4;

    /// width / 273 × 700, halves away from zero; 700 for an unknown width.
    [[nodiscard]] static int charLimit(std::optional<qreal> width);
    [[nodiscard]] static int lineBreakCount(QStringView text);
    [[nodiscard]] static bool isLong(QStringView text, std::optional<qreal> width);
};

/// The "See More" label: the accent colour, size 13, weight 600.
[[nodiscard]] QFont messageMoreLabelFont(const AppTheme &theme);
[[nodiscard]] QColor messageMoreLabelColor(const AppTheme &theme);

/// Paints a laid-out body clamped to the collapsed height with its fade, for
/// lists that draw rows without widgets.
void paintCollapsedBody(QPainter &painter, const DeltaContentLayout &layout, QPointF origin,
                        const DeltaPaintState &state, const AppTheme &theme);

/// Clamps a long body to 252 pixels with a fade and a "See More" / "See Less"
/// toggle; a short one is shown as the child alone. Whether a message is
/// expanded lives in `expanded`, so it survives rebuilding and scrolling.
class CollapsibleMessageBody final : public QWidget {
    Q_OBJECT
public:
    /// Takes `child` (the rendered body); `text` is what it shows, used only
    /// to measure.
    CollapsibleMessageBody(QString messageId, QString text, QWidget *child,
                           ExpandedMessageIds &expanded, QWidget *parent = nullptr);
    ~CollapsibleMessageBody() override;

    [[nodiscard]] bool isLong() const;
    [[nodiscard]] bool isExpanded() const;
    [[nodiscard]] QWidget *child() const { return m_child; }
    /// The toggle label; hidden for a short body.
    [[nodiscard]] QWidget *toggle() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void arrange();

    QString m_messageId;
    QString m_text;
    QPointer<ExpandedMessageIds> m_expanded;
    QWidget *m_viewport;
    QWidget *m_child;
    QWidget *m_toggle;
    QImage m_fadeCache;
};

} // namespace tavrin
