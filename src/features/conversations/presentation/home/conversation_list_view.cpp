#include "features/conversations/presentation/home/conversation_list_view.h"

#include "features/conversations/presentation/home/chat_home_providers.h"
#include "l10n/app_localizations.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kListViewNearEnd = 200;
constexpr int kListViewSwipeSlop = 8;
constexpr int kListViewClockPeriodMs = 3600;

class ConversationRowDelegate final : public QStyledItemDelegate {
public:
    explicit ConversationRowDelegate(ConversationListView *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        m_view->paintRow(*painter, option.rect, index.row());
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), ConversationListItem::kRowHeight);
    }

private:
    ConversationListView *m_view;
};

} // namespace

class ConversationRowModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return rows[index.row()].conversation.name.value_or(QString());
        return {};
    }

    void reset(QList<ConversationRowData> next)
    {
        beginResetModel();
        rows = std::move(next);
        endResetModel();
    }

    QList<ConversationRowData> rows;
};

ConversationListView::ConversationListView(QWidget *parent)
    : QListView(parent)
    , m_model(new ConversationRowModel(this))
    , m_clock(new QVariantAnimation(this))
{
    setModel(m_model);
    setItemDelegate(new ConversationRowDelegate(this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // One clock drives the three motions; each takes its own period from it.
    m_clock->setStartValue(0.0);
    m_clock->setEndValue(double(kListViewClockPeriodMs));
    m_clock->setDuration(kListViewClockPeriodMs);
    m_clock->setLoopCount(-1);
    connect(m_clock, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_elapsed = value.toDouble();
        viewport()->update();
    });
    // The ground below the last row is the theme's surface, not the palette's base.
    const auto applyGround = [this](const AppTheme &t) {
        QPalette palette = viewport()->palette();
        palette.setColor(QPalette::Base, t.scheme.surface);
        palette.setColor(QPalette::Window, t.scheme.surface);
        viewport()->setPalette(palette);
        viewport()->setAutoFillBackground(true);
        viewport()->update();
    };
    applyGround(theme());
    themeController().bind(this, applyGround);
}

ConversationListView::~ConversationListView() = default;

void ConversationListView::setRows(QList<ConversationRowData> rows,
                                   ConversationListItem::Options options)
{
    const int scroll = verticalScrollBar()->value();
    m_options = options;
    if (m_swipeRow &&
        (*m_swipeRow >= rows.size() || !rows[*m_swipeRow].archivable ||
         rows[*m_swipeRow].conversation.id != m_model->rows.value(*m_swipeRow).conversation.id))
        closeSwipe();
    m_model->reset(std::move(rows));
    verticalScrollBar()->setValue(scroll);
    updateClocks();
    viewport()->update();
}

const QList<ConversationRowData> &ConversationListView::rows() const
{
    return m_model->rows;
}

int ConversationListView::rowCount() const
{
    return int(m_model->rows.size());
}

QRect ConversationListView::rowRect(int row) const
{
    return visualRect(m_model->index(row));
}

int ConversationListView::swipeOffsetOf(int row) const
{
    return m_swipeRow == row ? m_swipeOffset : 0;
}

bool ConversationListView::isAnimating() const
{
    return m_clock->state() == QAbstractAnimation::Running;
}

void ConversationListView::paintRow(QPainter &painter, const QRect &rect, int row) const
{
    if (row < 0 || row >= m_model->rows.size())
        return;
    ConversationListItem::Options options = m_options;
    options.swipeOffset = swipeOffsetOf(row);
    const double ms = m_elapsed;
    options.motion.shake = std::fmod(ms, 2000.0) / 2000.0;
    options.motion.ripple = std::fmod(ms, 1800.0) / 1800.0;
    options.motion.peck = std::fmod(ms, 1200.0) / 1200.0;
    options.motion.reducedMotion = !theme().motion.enabled;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    ConversationListItem::paint(painter, rect, m_model->rows[row], options, theme(), l10n);
}

void ConversationListView::updateClocks()
{
    bool anyBuzzing = false;
    for (const ConversationRowData &row : m_model->rows)
        anyBuzzing = anyBuzzing || row.buzzing;
    const bool animate = anyBuzzing && theme().motion.enabled;
    if (animate && m_clock->state() != QAbstractAnimation::Running)
        m_clock->start();
    else if (!animate && m_clock->state() == QAbstractAnimation::Running)
        m_clock->stop();
}

void ConversationListView::closeSwipe()
{
    m_swipeRow.reset();
    m_swipeOffset = 0;
    viewport()->update();
}

void ConversationListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressPos = event->position().toPoint();
    m_dragging = false;
    m_pressRow = index.isValid() ? std::optional<int>(index.row()) : std::nullopt;
    if (event->button() == Qt::RightButton && index.isValid() && onContextMenu) {
        onContextMenu(m_model->rows[index.row()].conversation, event->globalPosition().toPoint());
        m_pressRow.reset();
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (index.isValid())
        setCurrentIndex(index);
    event->accept();
}

void ConversationListView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressRow || !(event->buttons() & Qt::LeftButton))
        return;
    const int dx = m_pressPos.x() - event->position().toPoint().x();
    if (!m_dragging && std::abs(dx) < kListViewSwipeSlop)
        return;
    m_dragging = true;
    if (!m_model->rows[*m_pressRow].archivable)
        return;
    if (m_swipeRow != m_pressRow)
        m_swipeOffset = 0;
    m_swipeRow = m_pressRow;
    const int base = 0;
    m_swipeOffset = std::clamp(base + dx, 0, ConversationListItem::kSwipeWidth);
    viewport()->update();
}

void ConversationListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressRow || event->button() != Qt::LeftButton) {
        m_pressRow.reset();
        return;
    }
    const int row = *m_pressRow;
    m_pressRow.reset();
    if (m_dragging) {
        m_dragging = false;
        // Past half the button it stays open, else it springs back.
        if (m_swipeRow == row && m_swipeOffset >= ConversationListItem::kSwipeWidth / 2)
            m_swipeOffset = ConversationListItem::kSwipeWidth;
        else
            closeSwipe();
        viewport()->update();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index.row() != row)
        return;
    const Conversation conversation = m_model->rows[row].conversation;
    if (m_swipeRow == row && m_swipeOffset > 0) {
        const QRect rect = rowRect(row);
        const bool onButton =
            event->position().x() >= rect.right() - ConversationListItem::kSwipeWidth;
        closeSwipe();
        if (onButton && onArchive)
            onArchive(conversation);
        return;
    }
    if (m_swipeRow)
        closeSwipe();
    if (onOpen)
        onOpen(conversation);
}

void ConversationListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex index = currentIndex();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && index.isValid()) {
        if (onOpen)
            onOpen(m_model->rows[index.row()].conversation);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Menu && index.isValid() && onContextMenu) {
        onContextMenu(m_model->rows[index.row()].conversation,
                      viewport()->mapToGlobal(rowRect(index.row()).center()));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ConversationListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    checkNearEnd();
}

void ConversationListView::checkNearEnd()
{
    QScrollBar *bar = verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() >= bar->maximum() - kListViewNearEnd && onNearEnd)
        onNearEnd();
}

} // namespace tavrin

#include "moc_conversation_list_view.cpp"
