#pragma once

#include "core/state/future_provider.h"
#include "core/types/result.h"
#include "utils/spelling/spell_checker.h"

#include <QString>

#include <QCoroTask>

#include <memory>

namespace tavrin {

/// Reads and parses the bundled word list on a worker thread, once per process
/// for each resource; fails when the resource is missing or unreadable (a
/// failure is not kept: the next call reads again).
[[nodiscard]] QCoro::Task<Result<std::shared_ptr<const SpellChecker>>>
loadSpellChecker(QString resourcePath = SpellChecker::kWordListResource.toString());

/// The session's spell checker, loaded once and kept for the container's life
/// (not disposed when unwatched). While it loads, or when loading failed, the
/// composer simply marks nothing.
extern const FutureProvider<std::shared_ptr<const SpellChecker>> spellCheckerProvider;

} // namespace tavrin
