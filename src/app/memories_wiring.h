#pragma once

namespace tavrin {

class AreaRegistry;

/// The company-memory area's rows: the owner's shortcut in the sidebar, its
/// check coordinator and its cached memories' cleaner. Its router
/// (coreMemorySocketProvider) has no row: nothing takes its events yet.
void addMemoryRows(AreaRegistry &rows);

} // namespace tavrin
