/*
 * Shows conversation rows in a scrolling list and turns mouse and key input into callbacks for
 * opening, archiving, context menus and nearing the end. Changes to the rows go through the model,
 * after which the open swipe and the animation clock are brought back in line with the data where
 * the change can affect them. Resting rows are drawn from cached pictures, while buzzing or swiped
 * ones are painted afresh each time. The mouse handlers and the painting share the swiped row and
 * its offset, and the clock's elapsed time links the animation to the painting.
 */
#include "features/conversations/presentation/home/conversation_list_view.h"

#include "features/conversations/presentation/home/chat_home_providers.h"
#include "features/conversations/presentation/home/conversation_row_model.h"
#include "l10n/app_localizations.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/theme/theme_controller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVariantAnimation>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kListViewNearEnd = 200;
constexpr int kListViewSwipeSlop = 8;
// Holds two whole ripples of 1800 ms and three pecks of 1200 ms, so neither jumps when the clock
// wraps. The 2000 ms shake is cut short at 1600 ms, but the row is at rest both there and at 0.
constexpr int kListViewClockPeriodMs = 3600;
/// Row pictures kept beyond the rows a viewport shows: about a screen more.
constexpr int kListViewSparePictures = 12;

// Passes painting on to the view, which holds the swipe, the clock and the pictures. The style's
// own item drawing is not used, so no hover or selection highlight appears.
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

ConversationListView::ConversationListView(QWidget *parent)
    : QListView(parent)
    , m_model(new ConversationRowModel(this))
    , m_clock(new QVariantAnimation(this))
{
    setModel(m_model);
    setItemDelegate(new ConversationRowDelegate(this));
    // Rows share one fixed height, so the list can measure a single row instead of all of them.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    // The selected look comes from the row data, not from Qt's selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // One clock drives the three motions; each takes its own period from it.
    m_clock->setStartValue(0.0);
    m_clock->setEndValue(double(kListViewClockPeriodMs));
    m_clock->setDuration(kListViewClockPeriodMs);
    // Loops until updateClocks stops it.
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
    m_pictures.setMaxCost(kListViewSparePictures);
    // Null stands for the process's own context, the same choice the row painter makes.
    followBodies(nullptr);
}

ConversationListView::~ConversationListView() = default;

void ConversationListView::setRows(QList<ConversationRowData> rows,
                                   ConversationListItem::Options options)
{
    // Read before the model changes, since a reset moves the bar.
    const int scroll = verticalScrollBar()->value();
    setOptions(std::move(options));
    // Only a reset (ids that repeat) loses the scroll; row changes keep it.
    if (!m_model->apply(std::move(rows)))
        verticalScrollBar()->setValue(scroll);
    closeSwipeIfGone();
    updateClocks();
    // A whole set of rows may come in another language or for another user:
    // all are painted again (rows changed one by one repaint themselves).
    viewport()->update();
}

void ConversationListView::setOptions(ConversationListItem::Options options)
{
    if (options == m_options)
        return;
    // Compared before the move below overwrites the old options.
    if (options.bodies != m_options.bodies)
        followBodies(options.bodies);
    m_options = std::move(options);
    viewport()->update();
}

void ConversationListView::followBodies(const DeltaContentContext *bodies)
{
    // A new signed-in member or new avatars change how previews look.
    disconnect(m_bodiesChanged);
    m_bodiesChanged = connect(bodies ? bodies : &deltaContentContext(),
                              &DeltaContentContext::changed, this, [this] {
                                  dropPictures();
                                  viewport()->update();
                              });
    // Pictures do not record the content of the context they were drawn from, so a switch has to
    // discard them all.
    dropPictures();
}

void ConversationListView::dropPictures()
{
    m_pictures.clear();
}

void ConversationListView::updateRow(int row, ConversationRowData data)
{
    m_model->setRow(row, std::move(data));
    // The new data may take away the right to archive or change the buzzing, so both are checked
    // again.
    closeSwipeIfGone();
    updateClocks();
}

void ConversationListView::moveRow(int from, int to)
{
    // A move changes no row's content, so the swipe and the clock need no check.
    m_model->moveRow(from, to);
}

void ConversationListView::insertRow(int at, ConversationRowData data)
{
    m_model->insertRow(at, std::move(data));
    updateClocks();
}

void ConversationListView::removeRow(int at)
{
    m_model->removeRow(at);
    // If the swiped row was the one removed, its persistent index is now invalid and the leftover
    // offset must be cleared.
    closeSwipeIfGone();
    updateClocks();
}

int ConversationListView::rowCount() const
{
    return m_model->rowCount();
}

const ConversationRowData &ConversationListView::row(int row) const
{
    return m_model->row(row);
}

int ConversationListView::rowOf(const QString &conversationId) const
{
    return m_model->find(conversationId);
}

QRect ConversationListView::rowRect(int row) const
{
    // In viewport coordinates, so the result changes with scrolling.
    return visualRect(m_model->index(row));
}

int ConversationListView::swipeOffsetOf(int row) const
{
    return m_swipeRow.isValid() && m_swipeRow.row() == row ? m_swipeOffset : 0;
}

bool ConversationListView::isAnimating() const
{
    return m_clock->state() == QAbstractAnimation::Running;
}

void ConversationListView::paintRow(QPainter &painter, const QRect &rect, int row) const
{
    // An index outside the model paints nothing.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const ConversationRowData &data = m_model->row(row);
    ConversationListItem::Options options = m_options;
    options.swipeOffset = swipeOffsetOf(row);
    options.motion.reducedMotion = !theme().motion.enabled;
    // Set once the first paint event has run. From then on it takes the place of any zone in the
    // options.
    if (m_paintZone.isValid())
        options.zone = m_paintZone;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // The motion fields are filled in further down, for live rows alone. Here they keep their
    // stored values, so the options compare equal from frame to frame and the picture can be
    // reused.
    if (!data.buzzing && options.swipeOffset == 0) {
        painter.drawPixmap(rect.topLeft(), pictureOf(data, options, rect.size(), l10n));
        return;
    }
    // Each motion takes its own period from the one clock. At 2500 ms the shake is at 0.25, the
    // ripple at 700 / 1800, about 0.39, and the peck at 100 / 1200, about 0.08.
    const double ms = m_elapsed;
    options.motion.shake = std::fmod(ms, 2000.0) / 2000.0;
    options.motion.ripple = std::fmod(ms, 1800.0) / 1800.0;
    options.motion.peck = std::fmod(ms, 1200.0) / 1200.0;
    ConversationListItem::paint(painter, rect, data, options, theme(), l10n);
}

QPixmap ConversationListView::pictureOf(const ConversationRowData &row,
                                        const ConversationListItem::Options &options, QSize size,
                                        const AppLocalizations &l10n) const
{
    const AppTheme &t = theme();
    const qreal ratio = viewport()->devicePixelRatioF();
    // Part of the comparison because the time label is formed against the current moment, so a
    // picture kept past midnight is drawn again.
    const QDate day = m_paintDay.isValid() ? m_paintDay : QDate::currentDate();
    const QString &id = row.conversation.id;
    // A picture is reused when everything that shaped it is unchanged. It is filed under the
    // conversation id, so a row that moves keeps its picture.
    if (const RowPicture *kept = m_pictures.object(id);
        kept && kept->row == row && kept->options == options && kept->size == size &&
        kept->ratio == ratio && kept->themeRevision == t.revision() && kept->l10n == &l10n &&
        kept->day == day)
        return kept->pixmap;
    // The row's old picture lends its pixels when it has the size.
    std::unique_ptr<RowPicture> picture(m_pictures.take(id));
    // take() has removed the entry from the cache and handed over ownership, so changing it here
    // cannot touch a cached picture.
    if (!picture || picture->size != size || picture->ratio != ratio) {
        picture = std::make_unique<RowPicture>();
        // Sized in device pixels: a row of 400 by 72 at ratio 2 gets 800 by 144.
        picture->pixmap = QPixmap(size * ratio);
        picture->pixmap.setDevicePixelRatio(ratio);
    }
    picture->row = row;
    picture->options = options;
    picture->size = size;
    picture->ratio = ratio;
    picture->themeRevision = t.revision();
    picture->l10n = &l10n;
    picture->day = day;
    // Clears the old row from a reused pixmap and gives a new one defined pixels.
    picture->pixmap.fill(t.scheme.surface);
    {
        QPainter painter(&picture->pixmap);
        ConversationListItem::paint(painter, QRect(QPoint(), size), row, options, t, l10n);
    }
    // Copied before the insert, because the cache then owns the entry and may delete it. QPixmap
    // shares its data, so the copy is cheap.
    const QPixmap pixmap = picture->pixmap;
    m_pictures.insert(id, picture.release());
    return pixmap;
}

void ConversationListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                       const QList<int> &roles)
{
    // Every row is one height, so a changed row needs its repaint alone:
    // QListView would lay all the rows out again and repaint the viewport.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void ConversationListView::paintEvent(QPaintEvent *event)
{
    // Looked up once per paint event for all its rows. The day is taken in that same zone, so the
    // date changes at local midnight.
    m_paintZone = QTimeZone::systemTimeZone();
    m_paintDay = QDateTime::currentDateTimeUtc().toTimeZone(m_paintZone).date();
    QListView::paintEvent(event);
}

void ConversationListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Each picture costs 1, so the limit is a count. A viewport of 600 px gives 600 / 72 = 8, plus
    // 1 for a partly shown row, plus 12 spare: 21.
    m_pictures.setMaxCost(viewport()->height() / ConversationListItem::kRowHeight + 1 +
                          kListViewSparePictures);
}

void ConversationListView::updateClocks()
{
    // The clock repaints the viewport at every tick, so it runs just while a row buzzes and motion
    // is enabled.
    const bool animate = m_model->buzzingCount() > 0 && theme().motion.enabled;
    if (animate && m_clock->state() != QAbstractAnimation::Running)
        m_clock->start();
    else if (!animate && m_clock->state() == QAbstractAnimation::Running)
        m_clock->stop();
}

void ConversationListView::closeSwipe()
{
    m_swipeRow = QPersistentModelIndex();
    m_swipeOffset = 0;
    viewport()->update();
}

void ConversationListView::closeSwipeIfGone()
{
    if (m_swipeOffset == 0 && !m_swipeRow.isValid())
        return;
    // Closes when the swiped row has left the model or may no longer be archived. The validity
    // test comes first because an invalid index has no row to read.
    if (!m_swipeRow.isValid() || !m_model->row(m_swipeRow.row()).archivable)
        closeSwipe();
}

void ConversationListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressPos = event->position().toPoint();
    m_dragging = false;
    // Persistent, so that the press still points at its row if rows are added or removed before
    // the release.
    m_pressRow = QPersistentModelIndex(index);
    if (event->button() == Qt::RightButton && index.isValid() && onContextMenu) {
        onContextMenu(m_model->row(index.row()).conversation, event->globalPosition().toPoint());
        // Forgetting the press keeps the following release from counting as a click.
        m_pressRow = QPersistentModelIndex();
        event->accept();
        return;
    }
    // The base handler is not called, so focus and current row are set here. The keyboard handler
    // depends on that current row.
    setFocus(Qt::MouseFocusReason);
    if (index.isValid())
        setCurrentIndex(index);
    event->accept();
}

void ConversationListView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressRow.isValid() || !(event->buttons() & Qt::LeftButton))
        return;
    const int dx = m_pressPos.x() - event->position().toPoint().x();
    // Movement under 8 px still counts as a click. Once past it, the gesture stays a drag even if
    // the pointer comes back.
    if (!m_dragging && std::abs(dx) < kListViewSwipeSlop)
        return;
    // Set before the archivable test, so dragging a row that cannot be swiped does not open it on
    // release.
    m_dragging = true;
    if (!m_model->row(m_pressRow.row()).archivable)
        return;
    // One swipe is kept at a time: starting on another row drops the earlier one.
    if (m_swipeRow != m_pressRow)
        m_swipeOffset = 0;
    m_swipeRow = m_pressRow;
    // Leftward movement is positive: 100 px left stops at 72, and any movement to the right gives
    // 0.
    m_swipeOffset = std::clamp(dx, 0, ConversationListItem::kSwipeWidth);
    viewport()->update();
}

void ConversationListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressRow.isValid() || event->button() != Qt::LeftButton) {
        m_pressRow = QPersistentModelIndex();
        return;
    }
    const int row = m_pressRow.row();
    // Worked out before the press index is cleared, for both the drag and the click below.
    const bool swiped = m_swipeRow.isValid() && m_swipeRow.row() == row;
    m_pressRow = QPersistentModelIndex();
    // A drag ends here and never opens or archives. Half of 72 is 36, so an offset of 36 stays
    // open and 35 closes.
    if (m_dragging) {
        m_dragging = false;
        // Past half the button it stays open, else it springs back.
        if (swiped && m_swipeOffset >= ConversationListItem::kSwipeWidth / 2)
            m_swipeOffset = ConversationListItem::kSwipeWidth;
        else
            closeSwipe();
        viewport()->update();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // A click counts when press and release fall on the same row.
    if (!index.isValid() || index.row() != row)
        return;
    // A copy, because a callback may change the rows and leave a reference into the model
    // dangling.
    const Conversation conversation = m_model->row(row).conversation;
    // A click on an open row closes it, and archives when it falls on the button. It does not open
    // the conversation.
    if (swiped && m_swipeOffset > 0) {
        const QRect rect = rowRect(row);
        const bool onButton =
            event->position().x() >= rect.right() - ConversationListItem::kSwipeWidth;
        closeSwipe();
        if (onButton && onArchive)
            onArchive(conversation);
        return;
    }
    // A swipe open on another row is closed, and the click still opens the row it hit.
    if (m_swipeRow.isValid())
        closeSwipe();
    if (onOpen)
        onOpen(conversation);
}

void ConversationListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex index = currentIndex();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && index.isValid()) {
        if (onOpen)
            onOpen(m_model->row(index.row()).conversation);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Menu && index.isValid() && onContextMenu) {
        // The key has no pointer position, so the menu is placed at the middle of the row, in
        // screen coordinates.
        onContextMenu(m_model->row(index.row()).conversation,
                      viewport()->mapToGlobal(rowRect(index.row()).center()));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ConversationListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // Checked after the base call has moved the contents.
    checkNearEnd();
}

void ConversationListView::checkNearEnd()
{
    QScrollBar *bar = verticalScrollBar();
    // With a maximum of 1000 this holds from 800 on. It fires at each scroll step in that range,
    // so the callback has to cope with repeated calls. A list that fits its viewport has a maximum
    // of 0 and never fires.
    if (bar->maximum() > 0 && bar->value() >= bar->maximum() - kListViewNearEnd && onNearEnd)
        onNearEnd();
}

} // namespace tavrin

#include "moc_conversation_list_view.cpp"
