/*
 * Times computeOrgLayout on a synthetic tree that is built once per size, before the timed loop,
 * so building it is not measured.
 */
#include "features/organization_chart/domain/org_layout.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Half the departments side by side under the root, half one chain below it.
QList<Department> broadAndDeepDepartments(int count)
{
    QList<Department> list;
    qint64 position = 0;
    const auto add = [&](QString id, std::optional<QString> parent) {
        Department department;
        department.id = std::move(id);
        department.name = u"Dept "_s + department.id;
        department.parentId = std::move(parent);
        // Creation times are one millisecond apart in list order, so no two departments tie.
        department.createdAt = QDateTime::fromMSecsSinceEpoch(position++, Qt::UTC);
        list.append(std::move(department));
    };
    add(u"root"_s, std::nullopt);
    const int broad = count / 2;
    for (int i = 0; i < broad; ++i)
        add(u"b"_s + QString::number(i), u"root"_s);
    QString previous = u"root"_s;
    // The root takes one place: for 2000, 1000 broad, 999 chained and the root.
    for (int i = 0; i < count - broad - 1; ++i) {
        QString id = u"d"_s + QString::number(i);
        // Passes a copy, since the id is still needed as the next link's parent; parents therefore
        // precede their children in the list.
        add(id, previous);
        previous = std::move(id);
    }
    return list;
}

void layOutBroadAndDeep(benchmark::State &state)
{
    const QList<Department> departments = broadAndDeepDepartments(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(computeOrgLayout(departments));
    // Counts departments, not layouts, so the rates of both sizes compare directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(layOutBroadAndDeep)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tavrin

BENCHMARK_MAIN();
