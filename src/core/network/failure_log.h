#pragma once

#include <QString>

namespace tavrin {

struct Failure;

/// A failure as a log line may show it: its kind, the HTTP status when it has
/// one, and the size of its text, e.g. "kind=badResponse status=422 text=<41
/// chars>". The text itself is never written: error answers echo what the user
/// sent (e-mail, phone, names), and the log is shared when asking for help.
[[nodiscard]] QString failureLogText(const Failure &failure);

} // namespace tavrin
