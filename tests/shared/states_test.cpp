/*
 * Checks how a loading value becomes a view: which failures count as a lost connection, which
 * branch a value and its flags select, and which widget then appears. The first two are
 * table-driven calls to plain functions. The widget tests push values into an AsyncValueWidget,
 * through a bound provider or setValue, and read its branch and content straight afterwards.
 * Failures from transport() serve both the matching table and the widget test, so a kind that
 * counts as disconnected there must also lead to DisconnectedView here.
 */
#include "core/network/http_fault.h"
#include "core/state/provider_container.h"
#include "core/state/state_provider.h"
#include "core/types/api_message_exception.h"
#include "core/types/failure.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/async_value_widget.h"
#include "shared/states/disconnected_view.h"
#include "support/case_name.h"
#include "ui_kit_fixture.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The message always reads like a lost connection, so the cases differ by the attached fault
// alone. A bare Failure with this same text matches, yet BadResponse must not: when a fault is
// attached, its kind decides and the text does not.
Failure transport(HttpFaultKind kind, std::optional<UnderlyingError> error = std::nullopt)
{
    auto fault = std::make_shared<HttpFault>(kind, nullptr, u"fault"_s);
    fault->error = std::move(error);
    return Failure{u"Please check your internet connection."_s, fault};
}

struct MatchCase {
    const char *name;
    Failure failure;
    bool matches;
};

class DisconnectedMatches : public ::testing::TestWithParam<MatchCase> {};

TEST_P(DisconnectedMatches, JudgesLostConnection)
{
    EXPECT_EQ(DisconnectedView::matches(GetParam().failure), GetParam().matches);
}

// Goes into a fault of kind Unknown, where the kind alone does not tell that the handshake failed
// over a certificate. Retrying the network would not cure that, so the case expects no match.
UnderlyingError certificateHandshake()
{
    UnderlyingError e;
    e.kind = UnderlyingErrorKind::TlsHandshake;
    e.certificateRelated = true;
    return e;
}

// The two ApiMessageException rows give the Failure the text "x", so a match can come from the
// exception's own message and not from the outer one. The plain rows have no cause, which leaves
// the text as the sole evidence.
INSTANTIATE_TEST_SUITE_P(
    Errors, DisconnectedMatches,
    ::testing::Values(
        MatchCase{"receive_timeout", transport(HttpFaultKind::ReceiveTimeout), true},
        MatchCase{"connection_refused", transport(HttpFaultKind::ConnectionError), true},
        MatchCase{"http_500", transport(HttpFaultKind::BadResponse), false},
        MatchCase{"cancelled", transport(HttpFaultKind::Cancelled), false},
        MatchCase{"bad_certificate", transport(HttpFaultKind::BadCertificate), false},
        MatchCase{"unknown_certificate_handshake",
                  transport(HttpFaultKind::Unknown, certificateHandshake()), false},
        MatchCase{"api_message_no_connection",
                  Failure{u"x"_s, std::make_shared<ApiMessageException>(
                                      u"Please check your internet connection."_s)},
                  true},
        MatchCase{"api_message_other",
                  Failure{u"x"_s, std::make_shared<ApiMessageException>(u"nope"_s)}, false},
        MatchCase{"plain_text", Failure{u"Please check your internet connection."_s}, true},
        MatchCase{"plain_other", Failure{u"Something else"_s}, false}),
    test::CaseName{});

struct BranchCase {
    const char *name;
    AsyncValue<int> value;
    AsyncBranchFlags flags;
    AsyncBranch expected;
};

class AsyncBranchSelect : public ::testing::TestWithParam<BranchCase> {};

TEST_P(AsyncBranchSelect, PicksTheView)
{
    EXPECT_EQ(asyncBranch(GetParam().value, GetParam().flags), GetParam().expected);
}

const Failure kBoom{u"boom"_s};

// With default flags a reload keeps the old data on screen, while a refresh goes back to the
// spinner and a failure hides the data it came after. The rows with explicit flags reverse those
// three outcomes for the same values.
INSTANTIATE_TEST_SUITE_P(
    States, AsyncBranchSelect,
    ::testing::Values(
        BranchCase{"loading", AsyncValue<int>::loading(), {}, AsyncBranch::Loading},
        BranchCase{"data", AsyncValue<int>::data(3), {}, AsyncBranch::Data},
        BranchCase{"error", AsyncValue<int>::failed(kBoom), {}, AsyncBranch::Error},
        BranchCase{
            "reload_keeps_data", AsyncValue<int>::data(3).reloading(), {}, AsyncBranch::Data},
        BranchCase{"reload_shows_spinner_when_asked",
                   AsyncValue<int>::data(3).reloading(),
                   {false, false, false},
                   AsyncBranch::Loading},
        BranchCase{"refresh_default_spinner",
                   AsyncValue<int>::data(3).refreshing(),
                   {},
                   AsyncBranch::Loading},
        BranchCase{"refresh_kept",
                   AsyncValue<int>::data(3).refreshing(),
                   {true, true, false},
                   AsyncBranch::Data},
        BranchCase{
            "error_over_data", AsyncValue<int>::data(3).withFailure(kBoom), {}, AsyncBranch::Error},
        BranchCase{"skip_error_shows_data",
                   AsyncValue<int>::data(3).withFailure(kBoom),
                   {false, true, true},
                   AsyncBranch::Data}),
    test::CaseName{});

// Starts as loading, so the widget shows its spinner as soon as it is bound; the test then
// replaces the value through the notifier of its own container.
const StateProvider<AsyncValue<int>> asyncTestValueProvider{
    [](Ref &) { return AsyncValue<int>::loading(); }};

class AsyncValueWidgetTest : public test::UiKitTest {};

TEST_F(AsyncValueWidgetTest, SpinnerThenDataThenDisconnected)
{
    ProviderContainer container;
    int retries = 0;
    AsyncValueWidget<int>::Options o;
    o.onRetry = [&] { ++retries; };
    auto *view = new AsyncValueWidget<int>(
        [](const int &v) { return new QLabel(QString::number(v)); }, o, window.get());
    view->bind(container, asyncTestValueProvider);
    view->show();
    EXPECT_EQ(view->branch(), AsyncBranch::Loading);
    auto *spinner = view->findChild<AppLoadingIndicator *>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->indicatorSize(), 35);
    EXPECT_EQ(spinner->strokeWidth(), 3);

    // No event loop runs between setState and the checks, so the bound widget has to swap its
    // content synchronously.
    container.read(asyncTestValueProvider.notifier()).setState(AsyncValue<int>::data(7));
    EXPECT_EQ(view->branch(), AsyncBranch::Data);
    ASSERT_NE(qobject_cast<QLabel *>(view->content()), nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(view->content())->text(), u"7"_s);

    // A connect timeout must bring up the disconnected view and not the plain error text, because
    // transport() attaches a fault of a network kind.
    container.read(asyncTestValueProvider.notifier())
        .setState(AsyncValue<int>::failed(transport(HttpFaultKind::ConnectTimeout)));
    ASSERT_EQ(view->branch(), AsyncBranch::Error);
    ASSERT_NE(qobject_cast<DisconnectedView *>(view->content()), nullptr);
    auto *retry = view->content()->findChild<QWidget *>(u"retryButton"_s);
    ASSERT_NE(retry, nullptr);
    // mouseClick without a position aims at the middle of the button, so the view gets a size and
    // the pending layout is flushed first.
    view->resize(800, 600);
    flush();
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retries, 1);
}

struct ApiMessageTextCase {
    const char *name;
    std::optional<const char *> language; // the screen's scope; none: no scope at all
    QString serviceMessage;
    QString shown;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ApiMessageErrorText
    : public AsyncValueWidgetTest
    , public ::testing::WithParamInterface<ApiMessageTextCase> {};

TEST_P(ApiMessageErrorText, ShowsTheResolvedText)
{
    const ApiMessageTextCase &row = GetParam();
    // The scope hangs on the window, which is also the view's parent, and is in place before the
    // failure is set and its text resolved. Rows without a language skip it and expect the English
    // fallback.
    if (row.language)
        new LocalizationScope(
            window.get(), AppLocalizations::forLanguageCode(QString::fromLatin1(*row.language)));
    auto *view =
        new AsyncValueWidget<int>([](const int &) { return new QLabel; }, {}, window.get());
    view->setValue(AsyncValue<int>::failed(
        Failure{row.serviceMessage, std::make_shared<ApiMessageException>(row.serviceMessage)}));
    auto *text = view->findChild<QLabel *>(u"errorText"_s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), row.shown);
}

// A failure without service text falls back to a general message, and a known key such as
// no_active_company is replaced by its translation. Both follow the language of the scope, or
// English where there is none.
INSTANTIATE_TEST_SUITE_P(
    Languages, ApiMessageErrorText,
    ::testing::Values(
        ApiMessageTextCase{"empty_english", "en", QString(), u"Unexpected error occurred"_s},
        ApiMessageTextCase{"empty_burmese", "my", QString(), u"မမျှော်လင့်သော အမှား ဖြစ်ပွားပါသည်"_s},
        ApiMessageTextCase{"empty_without_a_scope", std::nullopt, QString(),
                           u"Unexpected error occurred"_s},
        ApiMessageTextCase{"service_key_burmese", "my", u"no_active_company"_s, u"လက်ရှိ ကုမ္ပဏီ မရှိပါ"_s},
        ApiMessageTextCase{"service_key_without_a_scope", std::nullopt, u"no_active_company"_s,
                           u"No active company"_s}),
    test::CaseName{});

// The same text-only failure goes to both views. It counts as a lost connection, so the full view
// shows the disconnected picture, while the compact one must stay with text but still offer a
// retry.
TEST_F(AsyncValueWidgetTest, ListErrorViewCompactShowsTextNotDisconnected)
{
    const Failure lost{u"Please check your internet connection."_s};
    ListErrorView full(lost, [] {});
    EXPECT_TRUE(full.showsDisconnectedView());
    ListErrorView compact(
        lost, [] {}, true);
    EXPECT_FALSE(compact.showsDisconnectedView());
    auto *retry = compact.findChild<QWidget *>(u"retryButton"_s);
    ASSERT_NE(retry, nullptr);
    // The view is never shown or laid out, so the hint is checked instead of the actual size.
    EXPECT_EQ(retry->sizeHint(), QSize(120, 36));
}

// Without a retry handler the button is not created at all, rather than hidden or disabled.
TEST_F(AsyncValueWidgetTest, DisconnectedViewWithoutRetryHasNoButton)
{
    DisconnectedView view;
    EXPECT_EQ(view.findChild<QWidget *>(u"retryButton"_s), nullptr);
}

} // namespace
} // namespace tavrin
