#include "utils/spelling/spell_checker_provider.h"

#include "core/types/failure.h"

#include <QHash>
#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A word list is a resource compiled into the program and never changes while
// it runs: one parse (about a hundred thousand words) serves every later
// session, so a sign-in after a sign-out does not read it again.
struct ParsedLists {
    QMutex mutex;
    QHash<QString, std::shared_ptr<const SpellChecker>> byPath;
};

ParsedLists &parsedLists()
{
    static ParsedLists lists;
    return lists;
}

std::shared_ptr<const SpellChecker> parsedBefore(const QString &resourcePath)
{
    ParsedLists &lists = parsedLists();
    const QMutexLocker lock(&lists.mutex);
    return lists.byPath.value(resourcePath);
}

void keepParsed(const QString &resourcePath, std::shared_ptr<const SpellChecker> parsed)
{
    ParsedLists &lists = parsedLists();
    const QMutexLocker lock(&lists.mutex);
    lists.byPath.insert(resourcePath, std::move(parsed));
}

} // namespace

// Only plain functions are called on either side of the wait: a type of this
// file's own (its lists, a lambda) kept in the coroutine frame trips GCC's
// -Wsubobject-linkage.
QCoro::Task<Result<std::shared_ptr<const SpellChecker>>> loadSpellChecker(QString resourcePath)
{
    if (auto parsed = parsedBefore(resourcePath))
        co_return Result<std::shared_ptr<const SpellChecker>>::success(std::move(parsed));
    std::optional<SpellChecker> checker =
        co_await QtConcurrent::run(&SpellChecker::load, resourcePath);
    if (!checker)
        co_return Failure{u"The spell checker's word list could not be read"_s, {}};
    auto parsed = std::make_shared<const SpellChecker>(std::move(*checker));
    keepParsed(resourcePath, parsed);
    co_return Result<std::shared_ptr<const SpellChecker>>::success(std::move(parsed));
}

const FutureProvider<std::shared_ptr<const SpellChecker>> spellCheckerProvider{
    [](Ref) { return loadSpellChecker(); }};

} // namespace tavrin
