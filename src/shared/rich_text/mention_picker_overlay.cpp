#include "shared/rich_text/mention_picker_overlay.h"

#include "l10n/app_localizations.h"
#include "shared/controls/kit_texts.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/scroll_bar_style.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kListMargin = 4;
constexpr int kMessagePadding = 16;
constexpr qreal kRadius = 5;

// One candidate row: the host's view on a surface that takes the highlight
// colour over 200 ms, and a divider below.
class PickerRow final : public QWidget {
public:
    PickerRow(QWidget *content, int height, bool divider, std::function<void()> onTap)
        : m_onTap(std::move(onTap))
        , m_divider(divider)
    {
        setObjectName(u"mentionPickerRow"_s);
        setFixedHeight(height + (divider ? 1 : 0));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, divider ? 1 : 0);
        layout->addWidget(content);
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_fade = new QVariantAnimation(this);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
        themeController().bind(this, [this](const AppTheme &current) {
            if (m_highlighted)
                m_fade->setEndValue(AppColors::mentionPickerHighlight(current));
            update();
        });
    }

    void setHighlighted(bool highlighted)
    {
        if (highlighted == m_highlighted)
            return;
        m_highlighted = highlighted;
        const AppTheme &current = theme();
        QColor transparent = AppColors::mentionPickerHighlight(current);
        transparent.setAlpha(0);
        m_fade->stop();
        m_fade->setDuration(current.motion.ms(std::chrono::milliseconds(200)));
        m_fade->setStartValue(surface());
        m_fade->setEndValue(highlighted ? AppColors::mentionPickerHighlight(current) : transparent);
        m_fade->start();
    }

    [[nodiscard]] QColor surface() const
    {
        const QVariant value = m_fade->currentValue();
        return value.isValid() ? value.value<QColor>() : AppColors::transparent();
    }
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width(), height() - (m_divider ? 1 : 0)), surface());
        if (m_divider)
            painter.fillRect(QRect(0, height() - 1, width(), 1), appColors(theme()).tintedDivider);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    QVariantAnimation *m_fade;
    bool m_divider;
    bool m_highlighted = false;
};

} // namespace

MentionPickerOverlayView::MentionPickerOverlayView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"mentionPickerOverlay"_s);
    auto *layout = new QVBoxLayout(this);
    // The list takes the whole box (its 220 pixels are the scroll viewport);
    // the border is drawn along its edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_message = new QLabel;
    m_message->setObjectName(u"mentionPickerMessage"_s);
    m_message->setWordWrap(true);
    m_message->setContentsMargins(kMessagePadding, kMessagePadding, kMessagePadding,
                                  kMessagePadding);
    layout->addWidget(m_message);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list = new QWidget;
    m_list->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, kListMargin, 0, kListMargin);
    m_listLayout->setSpacing(0);
    m_scroll->setWidget(m_list);
    m_list->setAutoFillBackground(false); // setWidget turns it on: the box's surface shows through
    layout->addWidget(m_scroll);
    m_scrollAnimation = new QVariantAnimation(this);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(
        m_scrollAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { m_scroll->verticalScrollBar()->setValue(value.toInt()); });
    themeController().bind(this, [this](const AppTheme &current) {
        // The style's own scroll bar stays light in a dark theme.
        applyThinScrollBar(m_scroll->verticalScrollBar(), current);
        m_message->setFont(current.font(current.text.caption));
        QPalette palette = m_message->palette();
        palette.setColor(QPalette::WindowText, m_shown == Shown::Error
                                                   ? AppColors::failureRed()
                                                   : current.scheme.onSurfaceVariant);
        m_message->setPalette(palette);
        update();
    });
    bindKitTexts(this, [this](const AppLocalizations &l10n) {
        m_noMatches = l10n.richTextNoMatches();
        if (m_shown == Shown::NoMatches)
            m_message->setText(m_noMatches);
    });
    m_message->hide();
    m_scroll->hide();
}

MentionPickerOverlayView::~MentionPickerOverlayView() = default;

void MentionPickerOverlayView::show(const Value &value,
                                    const std::function<QWidget *(int)> &buildRow,
                                    std::function<void(int)> onTap)
{
    const int previousHighlight = m_highlighted;
    m_value = value;
    m_onTap = std::move(onTap);
    if (value.loading && value.itemCount == 0 && !value.errorText)
        m_shown = Shown::Nothing;
    else if (value.itemCount == 0)
        m_shown = value.errorText ? Shown::Error : Shown::NoMatches;
    else
        m_shown = Shown::Rows;

    for (const QPointer<QWidget> &row : std::as_const(m_rows))
        delete row.data();
    m_rows.clear();
    if (m_shown == Shown::Rows) {
        for (int i = 0; i < value.itemCount; ++i) {
            auto *row =
                new PickerRow(buildRow(i), value.rowHeight, i + 1 < value.itemCount, [this, i] {
                    if (m_onTap)
                        m_onTap(i);
                });
            m_listLayout->addWidget(row);
            m_rows.append(row);
        }
    }
    m_message->setVisible(m_shown == Shown::Error || m_shown == Shown::NoMatches);
    m_scroll->setVisible(m_shown == Shown::Rows);
    const AppTheme &current = theme();
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, m_shown == Shown::Error
                                               ? AppColors::failureRed()
                                               : current.scheme.onSurfaceVariant);
    m_message->setPalette(palette);
    if (m_shown == Shown::Error)
        m_message->setText(*value.errorText);
    else if (m_shown == Shown::NoMatches)
        m_message->setText(m_noMatches);

    // Only the height the rows need, up to the box's limit.
    const int rowsHeight =
        value.itemCount * value.rowHeight + qMax(0, value.itemCount - 1) + 2 * kListMargin;
    const int height =
        m_shown == Shown::Rows ? qMin(value.maxHeight, rowsHeight) : m_message->sizeHint().height();
    m_scroll->setFixedHeight(m_shown == Shown::Rows ? height : 0);
    setMaximumHeight(value.maxHeight);
    setMaximumWidth(value.maxWidth.value_or(QWIDGETSIZE_MAX));
    setVisible(m_shown != Shown::Nothing);
    updateGeometry();
    adjustSize();

    m_highlighted = value.highlightedIndex;
    paintHighlights();
    if (m_highlighted != previousHighlight) {
        const int index = m_highlighted;
        QTimer::singleShot(0, this, [this, index] { keepHighlightVisible(index); });
    }
    update();
}

void MentionPickerOverlayView::paintHighlights()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (auto *row = static_cast<PickerRow *>(m_rows.at(i).data()))
            row->setHighlighted(i == m_highlighted);
    }
}

// Rows count as exactly one row height each: dividers and the list margin are
// left out of the arithmetic.
void MentionPickerOverlayView::keepHighlightVisible(int index)
{
    if (m_shown != Shown::Rows || index < 0 || index >= m_value.itemCount)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int rowTop = index * m_value.rowHeight;
    const int offset = bar->value();
    const int viewport = m_scroll->viewport()->height();
    int target = offset;
    if (rowTop < offset)
        target = rowTop;
    else if (rowTop + m_value.rowHeight > offset + viewport)
        target = rowTop + m_value.rowHeight - viewport;
    if (target == offset)
        return;
    m_scrollAnimation->stop();
    const int duration = theme().motion.ms(std::chrono::milliseconds(120));
    if (duration == 0) {
        bar->setValue(target);
        return;
    }
    m_scrollAnimation->setDuration(duration);
    m_scrollAnimation->setStartValue(offset);
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

int MentionPickerOverlayView::scrollOffset() const
{
    return m_scroll->verticalScrollBar()->value();
}

QList<QWidget *> MentionPickerOverlayView::rows() const
{
    QList<QWidget *> out;
    for (const QPointer<QWidget> &row : m_rows)
        out.append(row.data());
    return out;
}

QSize MentionPickerOverlayView::sizeHint() const
{
    const int width = m_value.maxWidth.value_or(280);
    if (m_shown == Shown::Rows)
        return {width, m_scroll->height()};
    if (m_shown == Shown::Nothing)
        return {0, 0};
    return {width, m_message->heightForWidth(width)};
}

void MentionPickerOverlayView::paintEvent(QPaintEvent *)
{
    if (m_shown == Shown::Nothing)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::paleFieldBorder(), 1));
    painter.setBrush(theme().scheme.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

QWidget *memberMentionRow(const QString &name, const QString &email)
{
    auto *row = new QWidget;
    row->setObjectName(u"memberMentionRow"_s);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(SpacingTokens::symmetric(theme().spacing.md, theme().spacing.xs));
    column->setSpacing(0);
    // Rows are made anew for every value, so the theme of the moment holds.
    const AppTheme &t = theme();
    const auto line = [row, column](const QString &text, const QFont &font, const QColor &color) {
        auto *label = new QLabel(text, row);
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
        column->addWidget(label);
    };
    line(name, t.font(t.text.bodyMedium), t.scheme.onSurface);
    if (!email.isEmpty())
        line(email, t.font(t.text.bodySmall), t.scheme.onSurfaceVariant);
    return row;
}

} // namespace tavrin

#include "moc_mention_picker_overlay.cpp"
