/*
 * Describes a failure for the log without its text: failureKind names the cause and failureLogText
 * adds the text's length.
 */
#include "core/network/failure_log.h"

#include "core/network/http_fault.h"
#include "core/types/failure.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The cause's class name ("DatabaseError"): it tells the kind of a local
// failure without any of its text.
QString causeClassName(const FailureCause &cause)
{
    const char *mangled = typeid(cause).name();
    int status = 0;
    // __cxa_demangle returns a buffer made with malloc, so free must release it. If demangling
    // fails, the mangled name is used instead.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
    // Cuts the namespaces: "tavrin::DatabaseError" becomes "DatabaseError".
    const qsizetype scope = name.lastIndexOf(u"::"_s);
    return scope < 0 ? name : name.mid(scope + 2);
}

QString failureKind(const Failure &failure)
{
    if (!failure.exception)
        return u"none"_s;
    // Tested before isCancelled, so a cancelled request is reported by its fault kind, with a
    // status if it has one.
    if (const auto *fault = failure.as<HttpFault>()) {
        QString kind = faultKindName(fault->kind);
        if (const std::optional<int> status = fault->statusCode())
            kind += u" status="_s + QString::number(*status);
        return kind;
    }
    if (failure.isCancelled())
        return u"cancelled"_s;
    return causeClassName(*failure.exception);
}

} // namespace

QString failureLogText(const Failure &failure)
{
    return u"kind="_s + failureKind(failure) + u" text=<"_s +
           QString::number(failure.message.size()) + u" chars>"_s;
}

} // namespace tavrin
