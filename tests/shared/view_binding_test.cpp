/*
 * Checks how a view bound with bindView is rendered again when a provider, the theme or the
 * language changes. A small widget counts its renders in an int owned by the fixture, so the count
 * can still be read once the widget is gone. The usual path is to build the widget, change a
 * source, run the due render with flush() or renderNow(), then compare the count and the label.
 * The last test counts provider builds instead, to see when the binding stops listening.
 */
#include "core/state/provider_container.h"
#include "core/state/state_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/states/view_binding.h"
#include "ui_kit_fixture.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const StateProvider<int> boundCountProvider{[](Ref &) { return 0; }};
const StateProvider<QString> boundNameProvider{[](Ref &) { return QString(); }};

/// A screen as screens are built: children, then the binding, declared last.
class BoundLabel final : public QWidget {
public:
    // bindView renders before it returns, so render() already runs inside this initialiser list
    // and needs the container, the label and the counter pointer to be set by then.
    BoundLabel(ProviderContainer &container, QWidget *parent, int *renders)
        : QWidget(parent)
        , m_container(container)
        , m_label(new QLabel(this))
        , m_renders(renders)
        , m_binding(bindView(
              this, container, [this] { render(); }, boundCountProvider, boundNameProvider))
    {
    }
    [[nodiscard]] QLabel *label() const { return m_label; }
    [[nodiscard]] ViewBinding &binding() { return m_binding; }

private:
    void render()
    {
        ++*m_renders;
        const AppLocalizations *l10n = AppLocalizations::find(this);
        m_label->setText(QString::number(m_container.read(boundCountProvider)) + u' ' +
                         m_container.read(boundNameProvider) + u' ' +
                         (l10n ? l10n->localeName() : u"-"_s));
    }

    ProviderContainer &m_container;
    QLabel *m_label;
    int *m_renders;
    ViewBinding m_binding;
};

class ViewBindingTest : public test::UiKitTest {
protected:
    ProviderContainer container;
    int renders = 0;
};

TEST_F(ViewBindingTest, RendersOnceWhenBuiltAndOncePerTurnOfChanges)
{
    // The scope must exist before the view, whose first render already looks for it.
    new LocalizationScope(window.get(), AppLocalizations::forLanguageCode(u"en"_s));
    auto *view = new BoundLabel(container, window.get(), &renders);
    EXPECT_EQ(renders, 1);
    // Two spaces, because the name between them is still empty.
    EXPECT_EQ(view->label()->text(), u"0  en"_s);

    // Two providers, the theme and the language in one turn: one render, which sees all.
    container.read(boundCountProvider.notifier()).setState(3);
    container.read(boundNameProvider.notifier()).setState(u"ada"_s);
    container.read(boundCountProvider.notifier()).setState(4);
    themeController().setMode(ThemeMode::Dark);
    LocalizationScope::of(window.get())->setLanguageCode(u"my");
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(view->binding().isPending());
    flush();
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(view->label()->text(), u"4 ada my"_s);
    flush();
    EXPECT_EQ(renders, 2);

    // Each source alone is heard.
    container.read(boundNameProvider.notifier()).setState(u"bo"_s);
    flush();
    themeController().setMode(ThemeMode::Light);
    flush();
    LocalizationScope::of(window.get())->setLanguageCode(u"en");
    flush();
    // Two renders so far plus one for each of the three changes; each change has its own flush(),
    // since changes made in one turn would share a render.
    EXPECT_EQ(renders, 5);
    EXPECT_EQ(view->binding().renderCount(), 5);
}

TEST_F(ViewBindingTest, RenderNowRunsADueRenderOnlyOnce)
{
    auto *view = new BoundLabel(container, window.get(), &renders);
    // No change is due here, so this call must not add to the first render.
    view->binding().renderNow();
    EXPECT_EQ(renders, 1);
    container.read(boundCountProvider.notifier()).setState(9);
    // Runs the due render at once and uses it up, so the flush() below finds nothing left to do.
    view->binding().renderNow();
    EXPECT_EQ(renders, 2);
    EXPECT_TRUE(view->label()->text().startsWith(u"9"_s));
    flush();
    EXPECT_EQ(renders, 2);
}

TEST_F(ViewBindingTest, DestroyedViewIsNeverRenderedAndNoLongerListens)
{
    auto *view = new BoundLabel(container, window.get(), &renders);
    // A change is due when the view goes: the render must not follow it.
    container.read(boundCountProvider.notifier()).setState(1);
    delete view;
    flush();
    EXPECT_EQ(renders, 1);
    container.read(boundCountProvider.notifier()).setState(2);
    themeController().setMode(ThemeMode::Dark);
    flush();
    EXPECT_EQ(renders, 1);
}

TEST_F(ViewBindingTest, ClosesItsSubscriptionsWithTheView)
{
    // An auto-dispose provider lives while something listens: the binding's
    // listener must go with the view.
    int builds = 0;
    // The count goes up each time the provider is built, so a second build shows that it was
    // disposed in between.
    const StateProvider<int> counted{[&builds](Ref &) {
                                         ++builds;
                                         return 0;
                                     },
                                     kAutoDispose};
    ProviderContainer timed({}, clock);
    {
        QWidget view(window.get());
        // The render callback is empty, so the build counted below comes from the binding
        // listening to the provider, not from a read.
        ViewBinding binding = bindView(
            &view, timed, [] {}, counted);
        EXPECT_EQ(builds, 1);
        EXPECT_EQ(binding.renderCount(), 1);
        clock.advance(std::chrono::seconds(1));
        flush();
        timed.read(counted);
        EXPECT_EQ(builds, 1) << "kept while the view listens";
    }
    clock.advance(std::chrono::seconds(1));
    flush();
    timed.read(counted);
    EXPECT_EQ(builds, 2);
}

} // namespace
} // namespace tavrin
