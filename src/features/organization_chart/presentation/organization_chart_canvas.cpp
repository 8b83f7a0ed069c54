/*
 * Shows the organisation as a chart that can be panned, zoomed and walked with the keyboard,
 * painting the cards itself instead of using a widget for each. Provider changes lead to render(),
 * which rebuilds the placed cards and their index; painting, hit tests and key handling then work
 * on that snapshot. Positions are stored in surface units, and one scale and offset map them to
 * the canvas. Input changes either that transform or the selection provider, whose change comes
 * back through render(). Forms, details and deletion run as detached coroutines.
 */
#include "features/organization_chart/presentation/organization_chart_canvas.h"

#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/organization_chart/domain/organization_providers.h"
#include "features/organization_chart/domain/organization_tree.h"
#include "features/organization_chart/presentation/department_add_button.h"
#include "features/organization_chart/presentation/department_detail_side_sheet.h"
#include "features/organization_chart/presentation/department_form_side_sheet.h"
#include "features/organization_chart/presentation/organization_feedback.h"
#include "l10n/app_localizations.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/images/file_content_base_url_provider.h"
#include "shared/images/image_decode.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/permissions/permission_gate.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTimer>
#include <QWheelEvent>
#include <QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Canvas pixels for each arrow key press, the same at every zoom level.
constexpr qreal kCanvasKeyPan = 48;
// Matches the avatar diameter in the node card's drawing; if that grows, this must follow or
// photos are decoded too small.
constexpr int kCanvasPhotoSide = 26;
// One wheel notch (120) zooms by about 20 %.
constexpr qreal kCanvasWheelBase = 1.0015;

} // namespace

// The members' photos the cards draw: each address fetched through the file
// cache once and decoded off the UI thread.
class OrganizationChartCanvas::PhotoCache final {
public:
    PhotoCache(ProviderContainer &container, QWidget *owner)
        : m_container(container)
        , m_owner(owner)
    {
    }

    // Called while painting, so it never waits: it returns the decoded image or a null one, and
    // the card shows initials meanwhile. Once the decoding ends, update() brings a repaint that
    // finds the image here.
    QImage photo(const std::optional<QString> &profile)
    {
        const std::optional<QString> url = cachedImageUrl(m_container, profile);
        if (!url)
            return QImage();
        const auto found = m_images.constFind(*url);
        if (found != m_images.cend())
            return *found;
        // Each repaint asks again until the image is there. m_wanted covers the time until the
        // timer fires and m_subscriptions the time after it, so an address is requested once. An
        // address whose file or decoding fails is not requested again by later paints.
        if (m_subscriptions.count(*url) == 0 && !m_wanted.contains(*url)) {
            m_wanted.insert(*url);
            // Not from inside a paint: the request may answer at once.
            QTimer::singleShot(0, m_owner, [this, address = *url] { request(address); });
        }
        return QImage();
    }

private:
    void request(const QString &url)
    {
        m_wanted.remove(url);
        if (m_subscriptions.count(url) > 0)
            return;
        // The subscription is kept for the cache's lifetime. A file that is already available is
        // delivered during this call, and a later new value is decoded again and replaces the
        // image.
        m_subscriptions.emplace(url, m_container.listen(
                                         cachedFileProvider(url),
                                         [this, url](const AsyncValue<QString> &file) {
                                             // Loading and failed states carry nothing to decode;
                                             // the card goes on showing initials.
                                             if (file.isLoading() || !file.value())
                                                 return;
                                             decode(url, *file.value());
                                         },
                                         FireImmediately::Yes));
    }

    void decode(const QString &url, const QString &path)
    {
        // Decoded for the largest zoom on this screen, so one image serves every scale and zooming
        // needs no new decoding.
        const qreal ratio = m_owner->devicePixelRatioF() * OrganizationChartCanvas::kMaxScale;
        const int side = int(std::lround(kCanvasPhotoSide * ratio));
        ImageDecodeRequest decodeRequest{.width = side, .height = side, .cover = true};
        auto *watcher = new QFutureWatcher<QImage>(m_owner);
        // With the owner as context the handler runs on the UI thread, where m_images may be
        // changed and a repaint asked for, and is dropped if the owner is gone.
        QObject::connect(watcher, &QFutureWatcher<QImage>::finished, m_owner, [this, watcher, url] {
            watcher->deleteLater();
            const QImage image = watcher->result();
            // An unreadable image is not stored, so the initials stay.
            if (image.isNull())
                return;
            m_images.insert(url, image);
            m_owner->update();
        });
        // Set after connecting, so that a decoding that ends quickly cannot finish before anyone
        // listens.
        watcher->setFuture(QtConcurrent::run(decodeImageFile, path, decodeRequest));
    }

    ProviderContainer &m_container;
    // Gives the pixel ratio, receives the repaints and is the context that ends timers and
    // callbacks with it.
    QWidget *m_owner;
    // Decoded photos by resolved address, not by the member's raw profile value.
    QHash<QString, QImage> m_images;
    // Addresses whose request is scheduled but has not run yet.
    QSet<QString> m_wanted;
    // Holds the file listeners and also marks the addresses already requested.
    std::map<QString, Subscription> m_subscriptions;
};

OrganizationChartCanvas::OrganizationChartCanvas(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_addButton(new DepartmentAddButton(
          [this](DepartmentFormArgs args) { openForm(std::move(args)); }, this))
    , m_photos(std::make_unique<PhotoCache>(container, this))
{
    setObjectName(u"organizationChartCanvas"_s);
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a pressed button must arrive too, as mouseMoveEvent sets the hover cursor from
    // them.
    setMouseTracking(true);
    setAccessibleName(AppLocalizations::of(parent).orgChartOrganizationChart());
    // Hidden until placeAddButton() finds a drawn, selected card and the permission to create.
    m_addButton->hide();
    // Permissions are bound as well because they decide the card menus and the add button.
    m_binding = bindView(
        this, m_container, [this] { render(); }, organizationProvider, selectedDepartmentIdProvider,
        currentPermissionsProvider);
}

// Defined here, where PhotoCache is a complete type, as destroying the pointer to it requires.
OrganizationChartCanvas::~OrganizationChartCanvas() = default;

// Rebuilds all cards from the providers' current values. The transform is left alone, so the view
// does not jump when data or the selection changes.
void OrganizationChartCanvas::render()
{
    const OrganizationState &state = m_container.read(organizationProvider);
    // A change of selection or permissions also ends up here; comparing first avoids a new layout
    // for those.
    if (state.departments != m_departments) {
        m_departments = state.departments;
        m_layout = computeOrgLayout(m_departments);
    }
    m_selected = m_container.read(selectedDepartmentIdProvider);
    const DepartmentCardPermissions permissions{hasPermission(m_container, u"view_department"_s),
                                                hasPermission(m_container, u"update_department"_s),
                                                hasPermission(m_container, u"delete_department"_s)};
    // Direct children only: a department with two children that have three each counts 2, not 8.
    QHash<QString, int> subCounts;
    for (const Department &department : m_departments) {
        if (department.parentId)
            ++subCounts[*department.parentId];
    }
    m_cards.clear();
    m_cardIndex.clear();
    for (const Department &department : m_departments) {
        const auto position = m_layout.positions.constFind(department.id);
        // A repeated id is drawn once, as it is placed once.
        if (position == m_layout.positions.cend() || m_cardIndex.contains(department.id))
            continue;
        PlacedCard card;
        card.model = DepartmentCardModel{department, m_selected == department.id,
                                         subCounts.value(department.id), permissions};
        card.rect = QRectF(
            *position, QSizeF(DepartmentNodeCard::kWidth, DepartmentNodeCard::height(department)));
        // Taken before the append, so the size is the index the card is about to get.
        m_cardIndex.insert(department.id, m_cards.size());
        m_cards.append(std::move(card));
    }
    // After the index is rebuilt, because the button looks its card up there.
    placeAddButton();
    update();
}

int OrganizationChartCanvas::zoomPercent() const
{
    return int(std::lround(m_scale * 100));
}

void OrganizationChartCanvas::zoomIn()
{
    zoomBy(kZoomStep);
}

void OrganizationChartCanvas::zoomOut()
{
    zoomBy(1 / kZoomStep);
}

// The factor multiplies the current scale, so zooming in and then out returns to the same scale
// unless a limit cut one of the steps short.
void OrganizationChartCanvas::zoomBy(qreal factor)
{
    const qreal target = std::clamp(m_scale * factor, kMinScale, kMaxScale);
    if (qFuzzyCompare(target, m_scale))
        return;
    // The surface's top-left keeps its place: only the scale changes.
    setTransform(target, m_offset, false);
}

// Back to 100 % with the surface's origin in the canvas corner, without applying the pan limits.
void OrganizationChartCanvas::resetView()
{
    setTransform(1, QPointF(0, 0), false);
}

void OrganizationChartCanvas::panBy(QPointF delta)
{
    setTransform(m_scale, m_offset + delta, true);
}

// The single place that changes the scale and offset: it moves the add button along, repaints and
// emits the signal, and does nothing when the values are the same. Without clamping the offset may
// lie outside the pan limits until the next clamped change.
void OrganizationChartCanvas::setTransform(qreal scale, QPointF offset, bool clamp)
{
    const QPointF next = clamp ? clampedOffset(scale, offset) : offset;
    if (qFuzzyCompare(scale, m_scale) && next == m_offset)
        return;
    m_scale = scale;
    m_offset = next;
    placeAddButton();
    update();
    emit transformChanged();
}

QPointF OrganizationChartCanvas::clampedOffset(qreal scale, QPointF offset) const
{
    // The surface plus its margin must keep covering the canvas where it can.
    const auto axis = [](qreal value, qreal extent, qreal view) {
        const qreal high = kBoundaryMargin;
        // For a surface 2000 wide in a view of 800 the offset may run from -1200 less the margin
        // up to the margin. When surface and both margins fit into the view, low equals high and
        // the offset is pinned to the margin. The min also keeps low from exceeding high, which
        // std::clamp does not allow.
        const qreal low = std::min(high, view - extent - kBoundaryMargin);
        return std::clamp(value, low, high);
    };
    return QPointF(axis(offset.x(), m_layout.size.width() * scale, width()),
                   axis(offset.y(), m_layout.size.height() * scale, height()));
}

// Scale first, then offset; toSurface() undoes the steps in reverse order. The painter in
// paintEvent() is set up with the same mapping, so hit tests match what is drawn.
QPointF OrganizationChartCanvas::toCanvas(QPointF surface) const
{
    return surface * m_scale + m_offset;
}

QPointF OrganizationChartCanvas::toSurface(QPointF canvas) const
{
    return (canvas - m_offset) / m_scale;
}

// In canvas coordinates, so the result is outdated after the next pan or zoom. Empty for an id
// that has no card.
std::optional<QRectF> OrganizationChartCanvas::cardRect(const QString &id) const
{
    const auto found = m_cardIndex.constFind(id);
    if (found == m_cardIndex.cend())
        return std::nullopt;
    const QRectF rect = m_cards[*found].rect;
    return QRectF(toCanvas(rect.topLeft()), toCanvas(rect.bottomRight()));
}

std::optional<QRectF> OrganizationChartCanvas::cardMenuRect(const QString &id) const
{
    const auto found = m_cardIndex.constFind(id);
    if (found == m_cardIndex.cend())
        return std::nullopt;
    const QRectF dots = DepartmentNodeCard::menuRect(m_cards[*found].rect);
    return QRectF(toCanvas(dots.topLeft()), toCanvas(dots.bottomRight()));
}

QStringList OrganizationChartCanvas::drawnIds() const
{
    QStringList ids;
    for (const PlacedCard &card : m_cards)
        ids.append(card.model.department.id);
    return ids;
}

// Has to run after each change of the cards, the selection, the permissions or the transform,
// because the button is a child widget and does not move with the painted surface.
void OrganizationChartCanvas::placeAddButton()
{
    const auto found = m_selected ? m_cardIndex.constFind(*m_selected) : m_cardIndex.cend();
    if (found == m_cardIndex.cend() || !hasPermission(m_container, u"create_department"_s)) {
        m_addButton->hide();
        return;
    }
    const PlacedCard &card = m_cards[*found];
    // The second argument tells whether the card is a top-level department.
    m_addButton->setAnchor(card.model.department.id, !card.model.department.parentId);
    // Centred on the slot's middle, overlapping its lower edge.
    const QPointF slot = m_layout.positions.value(card.model.department.id);
    // At 100 % the button's top lies 30 pixels above the slot's lower edge. Its centre is mapped
    // through the zoom while its size stays fixed, so it stays centred at every scale. The slot is
    // used instead of the card, whose height varies.
    const QPointF centre = toCanvas(slot + QPointF(OrgLayoutMetrics::kSlotWidth / 2,
                                                   OrgLayoutMetrics::kSlotHeight - 30 +
                                                       qreal(DepartmentAddButton::kDiameter) / 2));
    const int half = DepartmentAddButton::kDiameter / 2;
    m_addButton->move(
        QPoint(int(std::lround(centre.x())) - half, int(std::lround(centre.y())) - half));
    m_addButton->show();
    m_addButton->raise();
}

QImage OrganizationChartCanvas::photoFor(const std::optional<QString> &profile)
{
    return m_photos->photo(profile);
}

void OrganizationChartCanvas::paintEvent(QPaintEvent *event)
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), t.colors.pageBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_offset);
    painter.scale(m_scale, m_scale);
    // The exposed area in surface units, used to skip what lies outside it. QRect's bottom right
    // is the last pixel inside, hence the extra 1; the margin of 4 allows for rounding and
    // antialiasing.
    const QRectF visible = QRectF(toSurface(QPointF(event->rect().topLeft())),
                                  toSurface(QPointF(event->rect().bottomRight()) + QPointF(1, 1)))
                               .adjusted(-4, -4, 4, 4);

    // Elbows: down from the parent, across at mid-height, down to the child.
    painter.setPen(QPen(AppColors::withAlpha(t.brandAccent(), 0.45), 1.2));
    painter.setBrush(Qt::NoBrush);
    // Edges are drawn before the cards, so the cards cover the line ends.
    for (const OrgEdge &edge : m_layout.edges) {
        const qreal middle = (edge.from.y() + edge.to.y()) / 2;
        // A child straight below its parent gives a rectangle of no width, which intersects()
        // treats as empty; growing it by 1 keeps that edge visible.
        const QRectF bounds = QRectF(edge.from, edge.to).normalized().adjusted(-1, -1, 1, 1);
        if (!bounds.intersects(visible))
            continue;
        QPainterPath path(edge.from);
        path.lineTo(edge.from.x(), middle);
        path.lineTo(edge.to.x(), middle);
        path.lineTo(edge.to);
        painter.drawPath(path);
    }
    const DepartmentNodeCard::PhotoLookup photos = [this](const std::optional<QString> &profile) {
        return photoFor(profile);
    };
    for (const PlacedCard &card : m_cards) {
        // More room below than above, because the shadow falls up to 3 units under the card.
        if (card.rect.adjusted(-4, -4, 4, 8).intersects(visible))
            DepartmentNodeCard::paint(painter, card.rect, card.model, t, l10n, photos);
    }
}

void OrganizationChartCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A set press position marks a left press in progress. Whether it becomes a tap or a drag is
    // decided by the moves that follow.
    m_pressAt = event->position();
    m_lastDrag = event->position();
    m_dragging = false;
}

void OrganizationChartCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // No left press of this canvas is in progress, so the move only picks the cursor.
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton)) {
        const bool onCard = std::any_of(m_cards.cbegin(), m_cards.cend(), [&](const PlacedCard &c) {
            return c.rect.contains(toSurface(event->position()));
        });
        setCursor(onCard ? Qt::PointingHandCursor : Qt::OpenHandCursor);
        return;
    }
    // Small movements still count as a tap. Once the distance is passed the threshold no longer
    // applies, so dragging back to the start does not turn into a tap.
    if (!m_dragging &&
        (event->position() - *m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    setCursor(Qt::ClosedHandCursor);
    // At the first step m_lastDrag is still the press position, so the distance held back by the
    // threshold is made up and the surface stays under the pointer.
    panBy(event->position() - m_lastDrag);
    m_lastDrag = event->position();
}

void OrganizationChartCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressAt) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Read before the reset below, since it decides whether the release selects anything.
    const bool wasDrag = m_dragging;
    m_pressAt.reset();
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    if (!wasDrag)
        tap(event->position());
}

void OrganizationChartCanvas::wheelEvent(QWheelEvent *event)
{
    const qreal steps = event->angleDelta().y();
    // Purely sideways scrolling pans; a notch of 120 moves the surface by 30 pixels.
    if (steps == 0) {
        panBy(QPointF(event->angleDelta().x(), 0) / 4);
        return;
    }
    const qreal target =
        std::clamp(m_scale * std::pow(kCanvasWheelBase, steps), kMinScale, kMaxScale);
    // The point under the pointer stays where it is.
    const QPointF anchor = event->position();
    const QPointF surface = toSurface(anchor);
    // Solves the mapping for the new offset. With offset 0 and scale 1, zooming to 1.2 at x = 200
    // gives 200 - 240 = -40, and 200 * 1.2 - 40 is 200 again. Near the pan limits the clamping may
    // still shift the point.
    setTransform(target, anchor - surface * target, true);
    event->accept();
}

void OrganizationChartCanvas::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many layouts plus shares its key with the equals sign, so zooming in works without Shift.
    case Qt::Key_Equal:
        if (control) {
            zoomIn();
            return;
        }
        break;
    case Qt::Key_Minus:
        if (control) {
            zoomOut();
            return;
        }
        break;
    case Qt::Key_0:
        if (control) {
            resetView();
            return;
        }
        break;
    // With a card selected the arrows walk the tree; without one they pan.
    case Qt::Key_Left:
        // Panning moves the surface against the arrow: Left shifts it to the right and so uncovers
        // what lies to the left.
        if (!moveSelection(Qt::Key_Left))
            panBy(QPointF(kCanvasKeyPan, 0));
        return;
    case Qt::Key_Right:
        if (!moveSelection(Qt::Key_Right))
            panBy(QPointF(-kCanvasKeyPan, 0));
        return;
    case Qt::Key_Up:
        if (!moveSelection(Qt::Key_Up))
            panBy(QPointF(0, kCanvasKeyPan));
        return;
    case Qt::Key_Down:
        if (!moveSelection(Qt::Key_Down))
            panBy(QPointF(0, -kCanvasKeyPan));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Menu:
        // The selected id may have no card, so the index is checked before it is used. Without a
        // permitted action the key goes on to the base class.
        if (m_selected && m_cardIndex.contains(*m_selected) &&
            m_cards[m_cardIndex.value(*m_selected)].model.permissions.any()) {
            openCardMenu(*m_selected);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (m_selected && m_cardIndex.contains(*m_selected) &&
            m_cards[m_cardIndex.value(*m_selected)].model.permissions.canDelete) {
            confirmDelete(*m_selected);
            return;
        }
        break;
    case Qt::Key_Escape:
        // With nothing selected, Escape is left to the base class, so a parent widget can still
        // react to it.
        if (m_selected) {
            m_container.read(selectedDepartmentIdProvider.notifier()).setState(std::nullopt);
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

// Returns whether the key was used up: false only when no drawn card is selected, which makes the
// caller pan instead.
bool OrganizationChartCanvas::moveSelection(int key)
{
    if (!m_selected || !m_cardIndex.contains(*m_selected))
        return false;
    const Department &current = m_cards[m_cardIndex.value(*m_selected)].model.department;
    std::optional<QString> next;
    // Keeps only departments that have a card and drops repeated ids, so a step neither lands on
    // something invisible nor stays on the same card.
    const auto placed = [this](const QList<Department> &candidates) {
        QStringList ids;
        for (const Department &candidate : candidates) {
            if (m_cardIndex.contains(candidate.id) && !ids.contains(candidate.id))
                ids.append(candidate.id);
        }
        return ids;
    };
    if (key == Qt::Key_Up) {
        if (current.parentId && m_cardIndex.contains(*current.parentId))
            next = current.parentId;
    } else if (key == Qt::Key_Down) {
        // Down goes to the first drawn child in list order, not to the one nearest on screen.
        const QStringList children =
            placed(organization_tree::childrenOf(m_departments, current.id));
        if (!children.isEmpty())
            next = children.first();
    } else {
        // Siblings, or the other top-level departments, in the service's order.
        QList<Department> level;
        for (const Department &department : m_departments) {
            // Two empty parents compare equal, so top-level departments are each other's siblings.
            if (department.parentId == current.parentId)
                level.append(department);
        }
        const QStringList siblings = placed(level);
        const qsizetype at = siblings.indexOf(current.id);
        const qsizetype to = key == Qt::Key_Left ? at - 1 : at + 1;
        // Stops at both ends without wrapping: Left on the first sibling gives -1 and leaves next
        // empty.
        if (at >= 0 && to >= 0 && to < siblings.size())
            next = siblings[to];
    }
    if (!next)
        return true; // at the edge of the tree: the selection stays, nothing pans
    // next holds its own copy of the id; current refers into m_cards and must not be used from
    // here on, as a changed selection may rebuild the list.
    m_container.read(selectedDepartmentIdProvider.notifier()).setState(next);
    // Keep the newly selected card in view.
    const QRectF card = QRectF(toCanvas(m_cards[m_cardIndex.value(*next)].rect.topLeft()),
                               toCanvas(m_cards[m_cardIndex.value(*next)].rect.bottomRight()));
    // A border of 24 pixels stays free between the card and the canvas edge.
    const QRectF view = QRectF(rect()).adjusted(24, 24, -24, -24);
    QPointF shift;
    if (card.left() < view.left())
        shift.setX(view.left() - card.left());
    else if (card.right() > view.right())
        shift.setX(std::max(view.right() - card.right(), view.left() - card.left()));
    if (card.top() < view.top())
        shift.setY(view.top() - card.top());
    else if (card.bottom() > view.bottom())
        shift.setY(std::max(view.bottom() - card.bottom(), view.top() - card.top()));
    if (!shift.isNull())
        panBy(shift);
    return true;
}

void OrganizationChartCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

// Opens a card's menu, selects the card, or clears the selection when the point hits no card.
void OrganizationChartCanvas::tap(QPointF canvasPoint)
{
    const QPointF surface = toSurface(canvasPoint);
    // The last drawn card is on top.
    for (auto it = m_cards.crbegin(); it != m_cards.crend(); ++it) {
        if (!it->rect.contains(surface))
            continue;
        const QString id = it->model.department.id;
        // The dots' area grows by 6 on each side, from 24 to 36 units, to be easier to hit.
        // Without permissions no dots are drawn, and a tap there selects the card like any other.
        if (it->model.permissions.any() &&
            DepartmentNodeCard::menuRect(it->rect).adjusted(-6, -6, 6, 6).contains(surface)) {
            openCardMenu(id);
            return;
        }
        m_container.read(selectedDepartmentIdProvider.notifier()).setState(id);
        return;
    }
    m_container.read(selectedDepartmentIdProvider.notifier()).setState(std::nullopt);
}

void OrganizationChartCanvas::openCardMenu(const QString &id)
{
    // The card may have disappeared since the request, and the code below relies on finding it.
    const auto found = m_cardIndex.constFind(id);
    if (found == m_cardIndex.cend())
        return;
    if (m_cardMenu)
        m_cardMenu->deleteLater();
    CommonPopupMenuButton::Options options;
    options.entries = DepartmentNodeCard::menuEntries(m_cards[*found].model.permissions,
                                                      AppLocalizations::of(this), theme());
    // The id is captured by value because the cards may be rebuilt while the menu is open.
    options.onSelected = [this, id](const QVariant &value) {
        switch (DepartmentCardAction(value.toInt())) {
        case DepartmentCardAction::viewDetails: viewDetails(id); return;
        case DepartmentCardAction::edit: edit(id); return;
        case DepartmentCardAction::remove: confirmDelete(id); return;
        }
    };
    auto *menu = new CommonPopupMenuButton(std::move(options), this);
    menu->setObjectName(u"departmentCardMenu"_s);
    // Safe to dereference, since the id was found above. The result is in canvas coordinates, so
    // the button lies exactly over the painted dots at the current zoom.
    const QRectF dots = *cardMenuRect(id);
    menu->setGeometry(dots.toAlignedRect());
    menu->show();
    m_cardMenu = menu;
    menu->openMenu();
}

void OrganizationChartCanvas::openForm(DepartmentFormArgs args)
{
    startDetached(DepartmentFormSideSheet::open(this, m_container, std::move(args)), this, [] {});
}

void OrganizationChartCanvas::viewDetails(const QString &id)
{
    startDetached(DepartmentDetailSideSheet::open(this, m_container, id), this, [] {});
}

void OrganizationChartCanvas::edit(const QString &id)
{
    openForm(DepartmentFormArgs{std::nullopt, id, DepartmentFormMode::edit});
}

void OrganizationChartCanvas::confirmDelete(const QString &id)
{
    startDetached(deleteDepartment(id), this, [] {});
}

// Asks, deletes, fixes the selection and reports the result. The id is taken by value because the
// coroutine goes on after its caller has returned.
QCoro::Task<> OrganizationChartCanvas::deleteDepartment(QString id)
{
    // The canvas can be destroyed during either wait, so this is checked before any member is used
    // again.
    QPointer<OrganizationChartCanvas> canvasAlive(this);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const int below = m_container.read(descendantCountProvider(id));
    const ConfirmDialogOptions options = destructiveConfirmOptions(l10n.cancel());
    auto asking = showCommonConfirmDialog(this, l10n.orgChartAreYouSureToDelete(),
                                          l10n.orgChartThisWillAlsoRemoveSub(below),
                                          l10n.pendingCardDelete(), options);
    const bool confirmed = co_await std::move(asking);
    if (!canvasAlive || !confirmed)
        co_return;
    // Remembered to notice a selection the user makes while the deletion is running.
    const std::optional<QString> selectedBefore = m_container.read(selectedDepartmentIdProvider);
    auto deleting = m_container.read(organizationProvider.notifier()).deleteDepartment(id);
    const OrganizationChangeResult result = co_await std::move(deleting);
    if (!canvasAlive)
        co_return;
    // The selection goes with its department, also when it was below the deleted one.
    const std::optional<QString> selectedNow = m_container.read(selectedDepartmentIdProvider);
    // Clears only a selection that did not change during the wait and whose department is gone:
    // with A selected and its parent deleted, A is no longer in the list and is cleared. If the
    // user has picked B meanwhile, B stays selected.
    if (result.tookEffect() && selectedBefore == selectedNow && selectedNow &&
        (*selectedNow == id ||
         !organization_tree::find(m_container.read(organizationProvider).departments,
                                  *selectedNow)))
        m_container.read(selectedDepartmentIdProvider.notifier()).setState(std::nullopt);
    // Reached for every result, whether or not the deletion took effect.
    reportOrganizationChange(this, result);
}

} // namespace tavrin

#include "moc_organization_chart_canvas.cpp"
