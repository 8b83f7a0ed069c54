#include "shared/message_body/collapsible_message_body.h"

#include "shared/theme/app_theme.h"

#include <QEvent>

namespace tavrin {

void ExpandedMessageIds::toggle(const QString &messageId)
{
    if (!m_ids.remove(messageId))
        m_ids.insert(messageId);
    Q_EMIT changed();
}

void ExpandedMessageIds::clear()
{
    if (m_ids.isEmpty())
        return;
    m_ids.clear();
    Q_EMIT changed();
}

int LongBodyRule::charLimit(std::optional<qreal>)
{
    return kReferenceChars;
}
int LongBodyRule::lineBreakCount(QStringView)
{
    return 0;
}
bool LongBodyRule::isLong(QStringView, std::optional<qreal>)
{
    return false;
}

QFont messageMoreLabelFont(const AppTheme &theme)
{
    return theme.font(theme.text.caption);
}
QColor messageMoreLabelColor(const AppTheme &theme)
{
    return theme.colors.brand;
}

void paintCollapsedBody(QPainter &, const DeltaContentLayout &, QPointF, const DeltaPaintState &,
                        const AppTheme &)
{
}

CollapsibleMessageBody::CollapsibleMessageBody(QString messageId, QString text, QWidget *child,
                                               ExpandedMessageIds &expanded, QWidget *parent)
    : QWidget(parent)
    , m_messageId(std::move(messageId))
    , m_text(std::move(text))
    , m_expanded(&expanded)
    , m_viewport(new QWidget(this))
    , m_child(child)
    , m_toggle(new QWidget(this))
{
    m_child->setParent(m_viewport);
}

CollapsibleMessageBody::~CollapsibleMessageBody() = default;
bool CollapsibleMessageBody::isLong() const
{
    return false;
}
bool CollapsibleMessageBody::isExpanded() const
{
    return false;
}
QWidget *CollapsibleMessageBody::toggle() const
{
    return m_toggle;
}
int CollapsibleMessageBody::heightForWidth(int) const
{
    return 0;
}
QSize CollapsibleMessageBody::sizeHint() const
{
    return {};
}
QSize CollapsibleMessageBody::minimumSizeHint() const
{
    return {};
}
void CollapsibleMessageBody::resizeEvent(QResizeEvent *) {}
void CollapsibleMessageBody::paintEvent(QPaintEvent *) {}
bool CollapsibleMessageBody::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}
void CollapsibleMessageBody::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}
void CollapsibleMessageBody::refresh() {}
void CollapsibleMessageBody::arrange() {}

} // namespace tavrin
