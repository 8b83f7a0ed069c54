/*
 * Stands in for the message list with either a spinner or an empty-conversation view, and hides
 * itself when neither is wanted. A change of kind, a resize or a change in the view binding all
 * end in render(), which throws the old child away and builds a new one for the current kind, so
 * no child is kept up to date in place.
 */
#include "features/chat/presentation/chat_page/chat_messages_placeholder.h"

#include "features/chat/presentation/chat_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/layout/screen_size_util.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/empty_state_view.h"
#include "shared/theme/theme_controller.h"

#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

ChatMessagesPlaceholder::ChatMessagesPlaceholder(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"messagesPlaceholder"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    hide();
    // The column must exist before the binding does, since render() takes it from layout() without
    // a null check.
    m_binding = bindView(this, [this] { render(); });
}

ChatMessagesPlaceholder::~ChatMessagesPlaceholder() = default;

void ChatMessagesPlaceholder::setKind(Kind kind)
{
    // Setting the same kind again leaves the running spinner or view untouched instead of
    // rebuilding it.
    if (kind == m_kind)
        return;
    m_kind = kind;
    setVisible(kind != Kind::None);
    render();
}

void ChatMessagesPlaceholder::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Where the empty view hangs follows the window's size.
    m_binding.schedule();
}

void ChatMessagesPlaceholder::render()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Deleting a layout item frees just the item, not the widget it holds, so the two widgets are
    // deleted separately below.
    while (QLayoutItem *item = column->takeAt(0))
        delete item;
    delete m_loading;
    m_loading = nullptr;
    delete m_empty;
    m_empty = nullptr;
    column->setContentsMargins(QMargins());
    const AppTheme &t = theme();
    const ChatMetrics metrics = chatMetrics(t);
    if (m_kind == Kind::Loading) {
        m_loading = AppLoadingIndicator::centered(metrics.loadingIndicator, this);
        m_loading->setObjectName(u"messagesLoading"_s);
        column->addWidget(m_loading, 1);
    } else if (m_kind == Kind::Empty) {
        const AppLocalizations &texts = AppLocalizations::of(this);
        EmptyStateView::Options options;
        options.iconAsset = u"assets/svgs/empty_chat_icon.svg"_s;
        options.title = texts.chatNoMessagesYet();
        options.subtitle = texts.chatSendAMessageToStart();
        m_empty = new EmptyStateView(std::move(options), this);
        m_empty->setObjectName(u"emptyMessagesView"_s);
        if (ScreenSizeUtil::isDesktopSize(this)) {
            column->addWidget(m_empty, 1);
        } else {
            const int windowHeight = window()->height();
            // With a lift of 150 and a minimum of 16, a window 600 high gives 300 - 150 = 150, and
            // one 300 high gives 0, raised to 16. The std::max keeps the upper bound from falling
            // below the lower one, which std::clamp requires.
            const int top =
                std::clamp(windowHeight / 2 - metrics.emptyViewLift, metrics.emptyViewMinTop,
                           std::max(metrics.emptyViewMinTop, windowHeight));
            column->setContentsMargins(0, top, 0, 0);
            column->addWidget(m_empty, 0);
            column->addStretch(1);
        }
    }
}

} // namespace tavrin

#include "moc_chat_messages_placeholder.cpp"
