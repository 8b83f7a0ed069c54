#pragma once

#include "features/organization_chart/domain/department.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tavrin {

/// One connector, from the bottom centre of a parent's slot to the top
/// centre of a child's.
struct OrgEdge {
    QPointF from;
    QPointF to;

    bool operator==(const OrgEdge &) const = default;
};

/// Where the chart draws each department, in surface coordinates.
struct OrgLayout {
    /// Top-left corner of each placed department's card slot, by id.
    QHash<QString, QPointF> positions;
    QSizeF size;
    QList<OrgEdge> edges;
    /// Departments left off the chart: a parent missing from the list, or a
    /// cycle of parents without a top-level ancestor. A second department
    /// with an id already placed is not listed: its id is on the chart.
    QStringList unplaced;

    bool operator==(const OrgLayout &) const = default;
};

struct OrgLayoutMetrics {
    static constexpr qreal kSlotWidth = 300;
    static constexpr qreal kSlotHeight = 138;
    static constexpr qreal kRowStep = 202;
    static constexpr qreal kGap = 36;
    static constexpr qreal kMargin = 48;
};

/// The top-down tree of the departments: every department one row below its
/// parent, siblings in the service's order, a parent centred over its
/// children's subtrees. Pure; runs in one grouping pass, one sort per group
/// and one visit per placed department, without recursion, so any list
/// finishes (a department reached twice is placed once).
[[nodiscard]] OrgLayout computeOrgLayout(const QList<Department> &departments);

} // namespace tavrin
