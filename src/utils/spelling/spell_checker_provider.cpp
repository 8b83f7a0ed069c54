#include "utils/spelling/spell_checker_provider.h"

#include "core/types/failure.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

QCoro::Task<Result<std::shared_ptr<const SpellChecker>>> loadSpellChecker(QString resourcePath)
{
    // A plain function, not a lambda: a lambda's type kept in the coroutine frame
    // trips GCC's -Wsubobject-linkage.
    std::optional<SpellChecker> checker =
        co_await QtConcurrent::run(&SpellChecker::load, std::move(resourcePath));
    if (!checker)
        co_return Failure{u"The spell checker's word list could not be read"_s, {}};
    co_return Result<std::shared_ptr<const SpellChecker>>::success(
        std::make_shared<const SpellChecker>(std::move(*checker)));
}

const FutureProvider<std::shared_ptr<const SpellChecker>> spellCheckerProvider{
    [](Ref) { return loadSpellChecker(); }};

} // namespace tavrin
