#include "features/memories/presentation/pending_forced_dialog.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/memories/domain/core_memory_providers.h"
#include "features/memories/presentation/core_memory_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/dialogs/dialog_route.h"
#include "shared/message_body/delta_content.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

/// The body counts as read this close to its end, in logical pixels.
constexpr int kEndSlack = 8;
constexpr QSize kPanelSize{620, 520};

PendingForcedNotifier &queueOf(ProviderContainer &container)
{
    return container.read(pendingForcedNotifierProvider.notifier());
}

} // namespace

PendingForcedPanel::PendingForcedPanel(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"pendingForcedPanel"_s);
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(t.spacing.xxl, t.spacing.xl, t.spacing.xxl, t.spacing.xl);
    column->setSpacing(t.spacing.sm);

    auto *headerRow = new QHBoxLayout;
    auto *headerText = new QVBoxLayout;
    m_title = kitLabel(QString(), t.text.titleMedium, t.scheme.onSurface, this);
    m_title->setObjectName(u"pendingForcedTitle"_s);
    m_subtitle = kitLabel(QString(), t.text.bodySmall, t.scheme.onSurfaceVariant, this);
    m_subtitle->setObjectName(u"pendingForcedSubtitle"_s);
    m_subtitle->setWordWrap(true);
    headerText->addWidget(m_title);
    headerText->addWidget(m_subtitle);
    headerRow->addLayout(headerText, 1);
    m_close = new IconTapButton(u"assets/svgs/cross_icon.svg"_s,
                                QSize(t.iconSize.md, t.iconSize.md), std::nullopt, this);
    m_close->setObjectName(u"pendingForcedClose"_s);
    connect(m_close, &QAbstractButton::clicked, this, [this] { closeWithoutAcknowledging(); });
    headerRow->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(headerRow);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"pendingForcedBody"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget(m_scroll);
    m_contentColumn = new QVBoxLayout(m_content);
    m_contentColumn->setContentsMargins(QMargins());
    m_contentColumn->setSpacing(t.spacing.sm);
    m_scroll->setWidget(m_content);
    column->addWidget(m_scroll, 1);
    QScrollBar *bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { updateGate(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { updateGate(); });

    m_error = kitLabel(QString(), t.text.bodySmall, t.scheme.error, this);
    m_error->setObjectName(u"pendingForcedError"_s);
    m_error->setWordWrap(true);
    column->addWidget(m_error);
    m_prompt = kitLabel(QString(), t.text.labelMedium, t.scheme.primary, this);
    m_prompt->setObjectName(u"pendingForcedScrollPrompt"_s);
    column->addWidget(m_prompt, 0, Qt::AlignHCenter);

    m_acknowledge = new CommonButton(CommonButton::Options{}, ButtonAction(), this);
    m_acknowledge->setObjectName(u"pendingForcedAcknowledge"_s);
    column->addWidget(m_acknowledge, 0, Qt::AlignRight);

    m_binding = bindView(
        this, m_container, [this] { render(); }, pendingForcedNotifierProvider);
}

PendingForcedPanel::~PendingForcedPanel() = default;

QSize PendingForcedPanel::sizeHint() const
{
    return kPanelSize;
}

bool PendingForcedPanel::blocksDismissal() const
{
    const CoreMemory *current = m_container.read(pendingForcedNotifierProvider).current();
    return current && current->forceRead;
}

QCoro::Task<> PendingForcedPanel::acknowledge()
{
    auto mark = queueOf(m_container).acknowledgeCurrent();
    (void)co_await std::move(mark);
}

void PendingForcedPanel::setRoute(DialogRoute *route)
{
    m_route = route;
}

void PendingForcedPanel::closeWithoutAcknowledging()
{
    if (m_route && !blocksDismissal())
        m_route->close();
}

void PendingForcedPanel::updateGate(bool force)
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    const bool scrollable = bar->maximum() > 0;
    const bool atEnd = !scrollable || bar->value() >= bar->maximum() - kEndSlack;
    if (!force && scrollable == m_scrollable && atEnd == m_atEnd)
        return;
    m_scrollable = scrollable;
    m_atEnd = atEnd;
    render();
}

void PendingForcedPanel::render()
{
    const PendingForcedState &state = m_container.read(pendingForcedNotifierProvider);
    const CoreMemory *current = state.current();
    if (!current) {
        // The queue has moved past its last item: nothing is left to read.
        if (m_route)
            m_route->close();
        return;
    }
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const bool forced = current->forceRead;
    if (current->id != m_shownId) {
        m_shownId = current->id;
        while (QLayoutItem *item = m_contentColumn->takeAt(0)) {
            if (QWidget *widget = item->widget())
                widget->deleteLater();
            delete item;
        }
        if (current->title && !current->title->isEmpty()) {
            QLabel *title =
                kitLabel(*current->title, t.text.titleSmall, t.scheme.onSurface, m_content);
            title->setWordWrap(true);
            m_contentColumn->addWidget(title);
        }
        DeltaContentInputs body;
        body.text = current->content;
        body.messageId = current->id;
        auto *content = new DeltaContent(std::move(body), m_content);
        content->setObjectName(u"pendingForcedContent"_s);
        m_contentColumn->addWidget(content);
        m_contentColumn->addStretch(1);
        m_scroll->verticalScrollBar()->setValue(0);
        // Until the new body is laid out, it counts as not read to its end.
        m_scrollable = false;
        m_atEnd = !forced;
        QTimer::singleShot(0, this, [this] { updateGate(true); });
    }
    const QString date = UtilDateTimeParser::formatDateShort(current->createdAt.toDateTime());
    m_title->setText(forced ? l10n.memoriesForcedCritical() : l10n.memoriesForcedLatest());
    m_subtitle->setText(forced ? l10n.memoriesForcedRequiresAck()
                               : l10n.memoriesForcedPublishedBy(current->author.name, date));
    m_close->setVisible(!forced);
    m_close->setEnabled(!state.marking);
    m_close->setToolTip(l10n.cancel());
    m_close->setAccessibleName(l10n.cancel());
    m_error->setVisible(state.error.has_value());
    m_error->setText(state.error.value_or(QString()));
    m_prompt->setText(l10n.memoriesForcedScrollPrompt());
    m_prompt->setVisible(forced && m_scrollable && !m_atEnd);
    m_acknowledge->setLabel(forced ? l10n.memoriesForcedMarkAsRead() : l10n.memoriesForcedOk());
    // Without an action the button is disabled; while it runs, it is busy.
    const bool mayAcknowledge = !forced || m_atEnd;
    if (mayAcknowledge != m_mayAcknowledge) {
        m_mayAcknowledge = mayAcknowledge;
        m_acknowledge->setAction(mayAcknowledge ? ButtonAction([this] { return acknowledge(); })
                                                : ButtonAction());
    }
}

void PendingForcedPanel::paintEvent(QPaintEvent *)
{
    paintMemorySurface(this, theme().radius.xl);
}

QCoro::Task<> showPendingForcedDialog(ProviderContainer &container, QPointer<QWidget> context)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        navigator = Navigator::root();
    if (!navigator)
        co_return;
    auto *panel = new PendingForcedPanel(container);
    auto *route = new DialogRoute(panel);
    panel->setRoute(route);
    // A tap outside or Escape closes only an item that may be closed.
    QPointer<PendingForcedPanel> shown(panel);
    route->setPopGuard([shown] {
        if (shown)
            shown->closeWithoutAcknowledging();
    });
    (void)co_await navigator->pushModal(route);
}

PendingForcedObserver::PendingForcedObserver(ProviderContainer &container)
    : m_container(container)
    , m_context(std::make_unique<QObject>())
{
    m_queue = m_container.listen(pendingForcedNotifierProvider,
                                 [this](const PendingForcedState &) { onState(); });
    startDetached(queueOf(m_container).loadIfNeeded());
}

PendingForcedObserver::~PendingForcedObserver() = default;

const Provider<std::shared_ptr<PendingForcedObserver>> pendingForcedObserverProvider{
    [](Ref &ref) {
        // Built again for another company, which fetches that company's queue.
        (void)ref.watch(coreMemoryCompanyIdProvider);
        return std::make_shared<PendingForcedObserver>(ref.container());
    },
    {.name = "pendingForcedObserverProvider"}};

void PendingForcedObserver::onState()
{
    const PendingForcedState &state = m_container.read(pendingForcedNotifierProvider);
    if (*m_showing || !state.hasPending() || state.loading)
        return;
    *m_showing = true;
    std::shared_ptr<bool> showing = m_showing;
    startDetached(showPendingForcedDialog(m_container, nullptr), m_context.get(),
                  [showing] { *showing = false; });
}

} // namespace tavrin

#include "moc_pending_forced_dialog.cpp"
