/*
 * Covers a result type that holds either a value or a failure, and the failure type with its
 * optional, typed cause. The tests build each case, read it through fold() or the direct
 * accessors, and check that the other case stays out of reach. Causes are held by shared pointer
 * and looked up by type, which lets a caller tell one failure from another without parsing its
 * message.
 */
#include "core/types/result.h"

#include "core/types/api_message_exception.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// A cause private to these tests, with a number to show that the very object stored is the one
// handed back.
class NotFoundCause final : public FailureCause {
public:
    explicit NotFoundCause(int id)
        : id(id)
    {
    }
    int id;
};

TEST(Result, FoldCallsOnlyTheMatchingFunction)
{
    const Result<int> success = Success{41};
    const Result<int> failure = Failure{u"network_error"_s};
    int successCalls = 0;
    int failureCalls = 0;
    // Both functions return QString, as fold() has to give one type whichever of them runs.
    auto onFailure = [&](const QString &message) {
        ++failureCalls;
        return u"failed: "_s + message;
    };
    auto onSuccess = [&](int value) {
        // The counters show that the unmatched function is not called at all, which the returned
        // text alone would not prove.
        ++successCalls;
        return QString::number(value + 1);
    };

    EXPECT_EQ(success.fold(onFailure, onSuccess), u"42"_s);
    EXPECT_EQ(successCalls, 1);
    EXPECT_EQ(failureCalls, 0);

    EXPECT_EQ(failure.fold(onFailure, onSuccess), u"failed: network_error"_s);
    EXPECT_EQ(successCalls, 1);
    EXPECT_EQ(failureCalls, 1);
}

TEST(Result, FoldHandsTheWholeFailureToAFunctionThatTakesIt)
{
    const Result<QString> result =
        Failure{u"not_found"_s, std::make_shared<const NotFoundCause>(7)};
    // Taking a Failure instead of a QString gives the function access to the cause. The pointer is
    // used unchecked because the failure above was built with exactly this cause type.
    const int id = result.fold([](const Failure &f) { return f.as<NotFoundCause>()->id; },
                               [](const QString &) { return -1; });
    EXPECT_EQ(id, 7);
}

TEST(Result, FoldWithVoidFunctionsAndVoidResult)
{
    QStringList calls;
    const VoidResult ok = VoidResult::success();
    // With no value to pass on, the success function takes no arguments.
    ok.fold([&](const QString &m) { calls << m; }, [&] { calls << u"ok"_s; });
    const VoidResult failed = Failure{u"boom"_s};
    failed.fold([&](const QString &m) { calls << m; }, [&] { calls << u"ok"_s; });
    EXPECT_EQ(calls, (QStringList{u"ok"_s, u"boom"_s}));
}

TEST(Result, RvalueFoldMovesTheDataOut)
{
    auto payload = std::make_unique<int>(5);
    Result<std::unique_ptr<int>> result = Success{std::move(payload)};
    // A unique_ptr cannot be copied, so this compiles only if folding an rvalue moves the value
    // into the function. The result must not be read for its value afterwards.
    std::unique_ptr<int> out =
        std::move(result).fold([](const QString &) { return std::unique_ptr<int>(); },
                               [](std::unique_ptr<int> value) { return value; });
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, 5);
}

TEST(Result, DataAndErrorReadTheirCaseOnly)
{
    const Result<QString> success = Result<QString>::success(u"hello"_s);
    ASSERT_NE(success.data(), nullptr);
    EXPECT_EQ(*success.data(), u"hello"_s);
    // In the wrong case the accessors answer with null or an unset optional, so callers can test
    // instead of catching.
    EXPECT_EQ(success.error(), std::nullopt);
    EXPECT_EQ(success.failure(), nullptr);
    EXPECT_TRUE(success.isSuccess());

    const Result<QString> failure = Result<QString>::failure(Failure{u"server_error"_s});
    EXPECT_EQ(failure.data(), nullptr);
    EXPECT_EQ(failure.error(), std::optional<QString>(u"server_error"_s));
    ASSERT_NE(failure.failure(), nullptr);
    EXPECT_FALSE(failure.failure()->exception);
    EXPECT_TRUE(failure.isFailure());
}

TEST(Result, SuccessMayHoldAnEmptyValue)
{
    // An empty optional is still a success, not an absent result.
    const Result<std::optional<int>> result = Success{std::optional<int>()};
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(*result.data(), std::nullopt);
}

TEST(Result, ConvertsSuccessOfAConvertibleType)
{
    // The wrapped QString is converted to the optional that the result declares.
    const Result<std::optional<QString>> result = Success{u"text"_s};
    EXPECT_EQ(*result.data(), std::optional<QString>(u"text"_s));
}

TEST(Failure, CausesAreTypedAndShared)
{
    const Failure cancelled = Failure::cancelled();
    EXPECT_TRUE(cancelled.isCancelled());
    EXPECT_TRUE(cancelled.is<CancelledCause>());
    EXPECT_FALSE(cancelled.is<NotFoundCause>());
    // Asking for a cause of another type gives null, as does asking when there is no cause at all.
    EXPECT_EQ(cancelled.as<NotFoundCause>(), nullptr);

    const Failure plain{u"x"_s};
    EXPECT_FALSE(plain.isCancelled());
    EXPECT_EQ(plain.as<CancelledCause>(), nullptr);

    const Failure thrown{u"permission_denied"_s,
                         std::make_shared<const ApiMessageException>(u"permission_denied"_s)};
    ASSERT_NE(thrown.as<ApiMessageException>(), nullptr);
    EXPECT_TRUE(thrown.as<ApiMessageException>()->isPermissionDenied());

    const Failure copy = thrown;
    EXPECT_EQ(copy, thrown);
    // The message is the same but the cause is absent, so equality cannot rest on the message
    // alone.
    EXPECT_NE(copy, (Failure{u"permission_denied"_s}));
}

} // namespace
} // namespace tavrin
