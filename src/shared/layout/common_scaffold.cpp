/*
 * Stacks an optional app bar and body in a column and keeps an optional button floating above
 * them, placed by hand because no layout manages it.
 */
#include "shared/layout/common_scaffold.h"

#include "shared/layout/common_app_bar.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tavrin {

CommonScaffold::CommonScaffold(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("commonScaffold"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    if (m_options.appBar)
        column->addWidget(m_options.appBar);
    // Without a body the stretch takes the spare height and the app bar stays at the top.
    if (m_options.body)
        column->addWidget(m_options.body, 1);
    else
        column->addStretch(1);
    if (m_options.floatingActionButton) {
        // Outside the layout: it floats over the body, unclipped by it.
        m_options.floatingActionButton->setParent(this);
        m_options.floatingActionButton->raise();
    }
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

CommonScaffold::~CommonScaffold() = default;

void CommonScaffold::resizeEvent(QResizeEvent *)
{
    if (QWidget *fab = m_options.floatingActionButton) {
        const QSize s = fab->sizeHint();
        // In an 800 × 600 frame a 56 × 56 button lands at 728, 528.
        fab->setGeometry(width() - kFabMargin - s.width(), height() - kFabMargin - s.height(),
                         s.width(), s.height());
        fab->raise();
    }
}

void CommonScaffold::paintEvent(QPaintEvent *)
{
    // The surface colour is read at each paint, so the theme binding needs only update().
    QPainter(this).fillRect(rect(), m_options.background.value_or(theme().scheme.surface));
}

} // namespace tavrin

#include "moc_common_scaffold.cpp"
