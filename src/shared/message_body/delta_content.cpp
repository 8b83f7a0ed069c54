#include "shared/message_body/delta_content.h"

#include "shared/message_body/delta_content_context.h"
#include "shared/rich_text/quill_text_edit.h"

#include <QEvent>

namespace tavrin {

DeltaContent::DeltaContent(DeltaContentInputs inputs, QWidget *parent)
    : DeltaContent(std::move(inputs), deltaContentContext(), parent)
{
}

DeltaContent::DeltaContent(DeltaContentInputs inputs, DeltaContentContext &context, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_context(&context)
{
}

DeltaContent::~DeltaContent() = default;

QuillTextEdit *DeltaContent::richView() const
{
    return m_richView;
}
QString DeltaContent::selectedText() const
{
    return {};
}
DeltaHit DeltaContent::hitAt(QPoint) const
{
    return {};
}
int DeltaContent::heightForWidth(int) const
{
    return 0;
}
QSize DeltaContent::sizeHint() const
{
    return {};
}
QSize DeltaContent::minimumSizeHint() const
{
    return {};
}
void DeltaContent::rebuild() {}
void DeltaContent::paintEvent(QPaintEvent *) {}
void DeltaContent::resizeEvent(QResizeEvent *) {}
void DeltaContent::mousePressEvent(QMouseEvent *) {}
void DeltaContent::mouseMoveEvent(QMouseEvent *) {}
void DeltaContent::mouseReleaseEvent(QMouseEvent *) {}
void DeltaContent::mouseDoubleClickEvent(QMouseEvent *) {}
void DeltaContent::contextMenuEvent(QContextMenuEvent *) {}
void DeltaContent::keyPressEvent(QKeyEvent *) {}
void DeltaContent::leaveEvent(QEvent *) {}
void DeltaContent::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}
bool DeltaContent::event(QEvent *event)
{
    return QWidget::event(event);
}
DeltaContentEnvironment DeltaContent::currentEnvironment() const
{
    return {};
}
int DeltaContent::layoutWidth() const
{
    return width();
}
void DeltaContent::applyLayout(DeltaLayoutPtr layout)
{
    m_layout = std::move(layout);
}
void DeltaContent::showBlockView() {}
void DeltaContent::activateLink(int) {}
void DeltaContent::showLinkMenu(int, QPoint) {}
void DeltaContent::showTextMenu(QPoint) {}
void DeltaContent::copySelection() {}

} // namespace tavrin
