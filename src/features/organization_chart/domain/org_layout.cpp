/*
 * Computes card positions, connectors and overall size for a top-down tree of departments.
 * Departments are first grouped under their parents' ids and each group is sorted by creation
 * stamp; then an explicit stack walks every root depth first. A department gets its position only
 * after its children are finished, because their widths decide where it is centred. Margins are
 * added at the end, and ids the walk never reached are reported as unplaced.
 */
#include "features/organization_chart/domain/org_layout.h"

#include <algorithm>
#include <vector>

namespace tavrin {

namespace {

// One department whose subtree is being laid out.
struct OrgLayoutFrame {
    // Index into the departments list, not an id slot; slotOf translates between the two.
    int index = 0;
    int depth = 0;
    // Left edge of the whole subtree; it stays fixed while the cursor moves.
    qreal left = 0;
    // Where the next child's subtree starts; after a child it stands one gap beyond that child's
    // right edge.
    qreal cursor = 0;
    qsizetype nextChild = 0;
    // Only children laid out from this frame, so no connector is drawn to one that was skipped as
    // already placed.
    QList<int> placedChildren;
};

} // namespace

OrgLayout computeOrgLayout(const QList<Department> &departments)
{
    using M = OrgLayoutMetrics;
    OrgLayout layout;
    if (departments.isEmpty()) {
        layout.size = QSizeF(0, 0);
        return layout;
    }

    // Ids become slots once (the first department of an id owns it), so the
    // walk below works on indices and hashes no text.
    const int count = int(departments.size());
    QHash<QString, int> slotOfId;
    slotOfId.reserve(count);
    std::vector<int> slotOf(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto known = slotOfId.constFind(departments[i].id);
        if (known != slotOfId.cend()) {
            // A repeated id shares the first one's slot: ids A, B, A get slots 0, 1, 0.
            slotOf[size_t(i)] = *known;
        } else {
            slotOf[size_t(i)] = int(slotOfId.size());
            slotOfId.insert(departments[i].id, slotOf[size_t(i)]);
        }
    }

    std::vector<qint64> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = departments[i].createdAt.toMSecsSinceEpoch();
    const auto byCreation = [&order](int a, int b) { return order[size_t(a)] < order[size_t(b)]; };

    std::vector<int> roots;
    std::vector<std::vector<int>> children(size_t(slotOfId.size()));
    for (int i = 0; i < count; ++i) {
        const std::optional<QString> &parent = departments[i].parentId;
        if (!parent) {
            roots.push_back(i);
            continue;
        }
        const auto found = slotOfId.constFind(*parent);
        // A department whose parent is not in the list joins no group, so the walk cannot reach it
        // through this entry.
        if (found != slotOfId.cend())
            children[size_t(*found)].push_back(i);
    }
    // Stable, so departments with equal stamps keep their list order.
    std::stable_sort(roots.begin(), roots.end(), byCreation);
    for (std::vector<int> &group : children)
        std::stable_sort(group.begin(), group.end(), byCreation);

    std::vector<char> placed(children.size(), 0);
    std::vector<QPointF> slotPosition(children.size());
    std::vector<int> placedOrder;
    placedOrder.reserve(size_t(count));
    qreal rightExtent = 0;
    qreal bottomExtent = 0;
    qreal rootCursor = 0;
    std::vector<OrgLayoutFrame> stack;

    for (const int root : roots) {
        // A root whose id is already on the chart is passed over and takes up no width.
        if (placed[size_t(slotOf[size_t(root)])])
            continue;
        placed[size_t(slotOf[size_t(root)])] = 1;
        stack.push_back(OrgLayoutFrame{root, 0, rootCursor, rootCursor, 0, {}});
        qreal rootWidth = 0;
        while (!stack.empty()) {
            OrgLayoutFrame &frame = stack.back();
            const std::vector<int> &group = children[size_t(slotOf[size_t(frame.index)])];
            if (frame.nextChild < qsizetype(group.size())) {
                const int child = group[size_t(frame.nextChild++)];
                char &childPlaced = placed[size_t(slotOf[size_t(child)])];
                // Slots are marked when pushed, not when finished, so each is entered at most once
                // and a cycle cannot keep the walk going.
                if (childPlaced)
                    continue;
                childPlaced = 1;
                const qreal childLeft = frame.cursor;
                // The push may move the stack's storage and leave `frame` dangling, so the loop
                // starts over and fetches the top again.
                stack.push_back(
                    OrgLayoutFrame{child, frame.depth + 1, childLeft, childLeft, 0, {}});
                continue;
            }
            // Reached once all children of this frame are done, so their positions are already
            // known.
            const qreal top = frame.depth * M::kRowStep;
            const qreal bottom = top + M::kSlotHeight;
            qreal width = M::kSlotWidth;
            qreal slotLeft = frame.left;
            if (frame.placedChildren.isEmpty()) {
                rightExtent = std::max(rightExtent, frame.left + M::kSlotWidth);
            } else {
                // The cursor includes a trailing gap that is not part of the subtree. Two leaf
                // children from left 0 leave it at 672, so the span is 636 and the parent sits at
                // 168, centred over cards at 0 and 336.
                const qreal span = frame.cursor - M::kGap - frame.left;
                slotLeft = frame.left + (span - M::kSlotWidth) / 2;
                rightExtent = std::max(rightExtent, frame.left + span);
                width = span;
            }
            bottomExtent = std::max(bottomExtent, bottom);
            const int slot = slotOf[size_t(frame.index)];
            slotPosition[size_t(slot)] = QPointF(slotLeft, top);
            placedOrder.push_back(slot);
            for (const int child : frame.placedChildren) {
                const QPointF childSlot = slotPosition[size_t(slotOf[size_t(child)])];
                layout.edges.append(
                    OrgEdge{QPointF(slotLeft + M::kSlotWidth / 2, bottom),
                            QPointF(childSlot.x() + M::kSlotWidth / 2, childSlot.y())});
            }
            // Copied before the pop, which destroys the frame.
            const int finished = frame.index;
            stack.pop_back();
            if (stack.empty()) {
                rootWidth = width;
            } else {
                // The parent moves on by the full width of the child's subtree, which keeps
                // neighbouring subtrees from overlapping.
                stack.back().cursor += width + M::kGap;
                stack.back().placedChildren.append(finished);
            }
        }
        rootCursor += rootWidth + M::kGap;
    }

    const QPointF shift(M::kMargin, M::kMargin);
    std::vector<QString> idOfSlot(children.size());
    for (int i = count - 1; i >= 0; --i)
        idOfSlot[size_t(slotOf[size_t(i)])] = departments[i].id;
    layout.positions.reserve(qsizetype(placedOrder.size()));
    for (const int slot : placedOrder)
        layout.positions.insert(idOfSlot[size_t(slot)], slotPosition[size_t(slot)] + shift);
    for (OrgEdge &edge : layout.edges) {
        edge.from += shift;
        edge.to += shift;
    }
    // The extents were measured before the shift, so both margins are added here: a single
    // department gives 396 by 234. A list without any root still gets the margins, 96 by 96.
    layout.size = QSizeF(rightExtent + 2 * M::kMargin, bottomExtent + 2 * M::kMargin);
    for (size_t slot = 0; slot < placed.size(); ++slot) {
        if (!placed[slot])
            layout.unplaced.append(idOfSlot[slot]);
    }
    return layout;
}

} // namespace tavrin
