#pragma once

namespace tavrin {

class AreaRegistry;

/// The sign-in area's rows: the signed-out window's page (sign-in, and the
/// registration reached from it).
void addAuthRows(AreaRegistry &rows);

} // namespace tavrin
