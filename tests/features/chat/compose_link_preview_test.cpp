/*
 * Checks when a link preview appears for text being typed in a composer, and which addresses count
 * as complete. The notifier lives in a provider container with a fake clock, so the 450 ms pause
 * is stepped through by hand and no test really waits. Text goes in through the notifier and the
 * address to show is read back from the provider's state.
 */
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "features/chat/domain/compose_link_preview_notifier.h"
#include "support/case_name.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

class ComposeLinkPreview : public ::testing::Test {
protected:
    ComposeLinkPreviewNotifier &composer()
    {
        return m_container.read(composeLinkPreviewProvider(m_key).notifier());
    }
    std::optional<QString> shown() { return m_container.read(composeLinkPreviewProvider(m_key)); }

    // Declaration order matters: the container is built with the clock, and the listener below
    // needs both the container and the key.
    FakeClock m_clock;
    ProviderContainer m_container{{}, m_clock};
    ComposerScopeKey m_key{u"chat_input"_s, u"room-1"_s};
    // Listened, so the auto-disposed composer lives through the test.
    Subscription m_keep = m_container.listen(composeLinkPreviewProvider(m_key),
                                             [](const std::optional<QString> &) {});
};

TEST_F(ComposeLinkPreview, ShowsAfterThePauseAndFollowsTheText)
{
    composer().onTextChanged(u"see https://tea.example.com/menu"_s);
    // One millisecond short of the pause: 449 ms shows nothing, and 449 + 1 = 450 ms shows the
    // card.
    m_clock.advance(449ms);
    EXPECT_EQ(shown(), std::nullopt);
    m_clock.advance(1ms);
    EXPECT_EQ(shown(), u"https://tea.example.com/menu"_s);

    // More text after the same address changes nothing.
    composer().onTextChanged(u"see https://tea.example.com/menu today"_s);
    m_clock.advance(1s);
    EXPECT_EQ(shown(), u"https://tea.example.com/menu"_s);

    // Another first address: the old card stays until the new one is due.
    composer().onTextChanged(u"see https://news.example.org"_s);
    EXPECT_EQ(shown(), u"https://tea.example.com/menu"_s);
    m_clock.advance(450ms);
    EXPECT_EQ(shown(), u"https://news.example.org"_s);

    // No complete address left: gone at once.
    composer().onTextChanged(u"see"_s);
    EXPECT_EQ(shown(), std::nullopt);
}

TEST_F(ComposeLinkPreview, DismissHoldsUntilClear)
{
    const QString text = u"https://tea.example.com"_s;
    composer().onTextChanged(text);
    // Stops inside the 450 ms pause, so dismiss has to cancel a card that is due but not yet
    // visible.
    m_clock.advance(200ms);
    composer().dismiss(); // while the pause runs
    m_clock.advance(1s);
    EXPECT_EQ(shown(), std::nullopt);

    // Emptying the field and typing the same address again does not lift the dismissal; clear
    // does, as the last step shows.
    composer().onTextChanged(QString());
    composer().onTextChanged(text);
    m_clock.advance(1s);
    EXPECT_EQ(shown(), std::nullopt);

    composer().clear();
    composer().onTextChanged(text);
    m_clock.advance(450ms);
    EXPECT_EQ(shown(), text);
}

struct CompleteCase {
    const char *name;
    QString address;
    bool complete;
};

class CompleteHost : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(CompleteHost, NeedsTwoCharactersAfterAnInnerDot)
{
    EXPECT_EQ(ComposeLinkPreviewNotifier::looksComplete(GetParam().address), GetParam().complete);
}

// The dot must have something before it and at least two characters after it: "example.c" has one
// and fails, "example.co" has two and passes, and ".io" fails although two follow, because its dot
// comes first.
INSTANTIATE_TEST_SUITE_P(
    Hosts, CompleteHost,
    ::testing::Values(CompleteCase{"no_dot", u"https://intranet/x"_s, false},
                      CompleteCase{"one_after_dot", u"https://example.c"_s, false},
                      CompleteCase{"two_after_dot", u"https://example.co"_s, true},
                      CompleteCase{"dot_first", u"https://.io"_s, false},
                      CompleteCase{"not_an_address", u"nonsense"_s, false}),
    test::CaseName{});

} // namespace
} // namespace tavrin
