// The AI chat's page under a long answer, offscreen. Prints each figure
// against its goal and exits non-zero when one is missed:
//  - provider chat, the bench driving the typewriter's clock, the page drawn
//    after every reveal tick: the UI work of a tick (the state's publish,
//    the streaming text's update, layout and paint), median and p99 over the
//    whole answer, its last ticks included (goals: 2 ms and 8 ms);
//  - the blocks of the streaming answer laid out again once closed: only the
//    open last block is parsed and laid out again as text comes (goal: none;
//    the layout counter's total is printed beside it);
//  - built-in assistant, the events paced 5 ms apart: from the first byte to
//    the page's final frame, against reading the same stream with no page
//    (goal: within 1.2x, the median of three runs each, alternated);
//  - the finished answer laid out afresh at the page's width (goal: under
//    100 ms, the median of five).
// Run from an optimised build on a quiet machine: bench_assistant_render.

#include "assistant_support/assistant_bench_world.h"
#include "core/state/provider_container.h"
#include "core/state/subscription.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"
#include "features/ai_assistant/presentation/answer_document.h"
#include "features/ai_assistant/presentation/answer_text_view.h"
#include "features/ai_assistant/presentation/ask_chat_view.h"
#include "features/ai_assistant/presentation/ask_message_list.h"
#include "l10n/app_localizations.h"
#include "shared/theme/theme_controller.h"
#include "support/bench_figures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tavrin::bench::BenchGoals;
using tavrin::bench::spinUntil;

namespace {

namespace ai = tavrin::ai_assistant;

constexpr QSize kWindow(1280, 860);

/// Counts the paint events of one window's widgets.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    [[nodiscard]] quint64 paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window)
            ++m_paints;
        return false;
    }

private:
    QWidget *m_window;
    quint64 m_paints = 0;
};

/// A page-sized window holding one chat area that follows a conversation's
/// state as the AI chat tab does.
class ChatWindow final {
public:
    template <class Provider>
    ChatWindow(tavrin::ProviderContainer &container, const Provider &provider, bool forProvider)
        : m_view(new ai::AskChatView(container, forProvider, &m_window))
    {
        m_window.resize(kWindow);
        m_view->resize(kWindow);
        const auto render = [this](const auto &state) {
            m_view->render(
                ai::askChatViewState(state, ai::AskSpeakers{u"You"_s, {}, u"AI Assistant"_s, {}}));
            m_paintsAtRender = m_counter ? m_counter->paints() : 0;
        };
        render(container.read(provider));
        m_sub = container.listen(provider, render);
        m_window.show();
        m_counter = std::make_unique<PaintCounter>(&m_window);
        QCoreApplication::processEvents();
    }

    [[nodiscard]] quint64 paints() const { return m_counter->paints(); }
    /// Whether the window was drawn since the last state it was given.
    [[nodiscard]] bool drawnSinceRender() const { return m_counter->paints() > m_paintsAtRender; }
    [[nodiscard]] QWidget &widget() { return m_window; }

private:
    QWidget m_window;
    ai::AskChatView *m_view;
    tavrin::Subscription m_sub;
    std::unique_ptr<PaintCounter> m_counter;
    quint64 m_paintsAtRender = 0;
};

class RenderBench final : public tavrin::bench::AssistantBenchWorld {
public:
    struct TickFigures {
        std::vector<double> ticks;
        /// The state's publish and the streaming text's update, before layout and paint.
        std::vector<double> publishMs;
        int paintedTicks = 0;
        qsizetype closedRebuilt = 0;
        quint64 layouts = 0;
        qsizetype blocks = 0;
    };

    /// The provider's answer typed out into the page, one reveal tick at a
    /// time, each drawn before the next.
    TickFigures providerTicks(const std::vector<QByteArray> &events)
    {
        TickFigures figures;
        QByteArray body;
        for (const QByteArray &event : events)
            body += event;
        m_store->scriptedLlmAnswers.push_back(tavrin::test::fakeEventStreamBody(body));
        ChatWindow window(container(), ai::llmMessageListProvider(tavrin::bench::kBenchConfig),
                          true);
        chat().sendMessage(u"Bench question"_s);
        if (!spinUntil([&] { return chatState().streamingMessageId.has_value(); }))
            return figures;
        const quint64 layoutsBefore = ai::AnswerDocument::layoutCount();
        QElapsedTimer timer;
        QPointer<ai::StreamingText> streaming;
        QString lastText;
        qsizetype lastBlocks = 0;
        while (chatState().isSending && figures.ticks.size() < 100'000) {
            // What arrived meanwhile is read outside the tick.
            QCoreApplication::processEvents();
            const quint64 paintsBefore = window.paints();
            timer.start();
            m_clock.advance(33ms);
            figures.publishMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            // The layout requests, then the window's update request: the paint.
            QCoreApplication::sendPostedEvents();
            figures.ticks.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (window.paints() > paintsBefore)
                ++figures.paintedTicks;
            // Of the blocks the last frame showed, only the open one (the
            // last, with the cursor) may be parsed and laid out again.
            if (!streaming)
                streaming = window.widget().findChild<ai::StreamingText *>();
            if (streaming && streaming->document().text() != lastText) {
                const ai::AnswerDocument &document = streaming->document();
                figures.closedRebuilt +=
                    std::max<qsizetype>(0, lastBlocks - 1 - document.keptBlocks());
                lastBlocks = document.blocks().size();
                lastText = document.text();
            }
        }
        figures.layouts = ai::AnswerDocument::layoutCount() - layoutsBefore;
        ai::AnswerDocument document(answerStyle());
        document.setText(chatState().messages.isEmpty() ? QString()
                                                        : chatState().messages.last().content);
        figures.blocks = document.blocks().size();
        return figures;
    }

    /// The paced built-in answer read with the page showing it, until its
    /// final frame; or with no page.
    std::optional<double> builtInRun(const std::vector<QByteArray> &events, bool withPage)
    {
        if (!withPage)
            return builtInChat(events, {});
        ChatWindow window(container(), ai::messageListProvider(tavrin::bench::kBenchConversation),
                          false);
        // The final frame: the window drawn after the last state, the answer's.
        return builtInChat(events, [&] {
            QCoreApplication::sendPostedEvents();
            return window.drawnSinceRender();
        });
    }

    static ai::AnswerStyle answerStyle()
    {
        return ai::AnswerStyle::of(tavrin::theme(),
                                   tavrin::AppLocalizations::forLanguageCode(u"en"));
    }
};

/// Milliseconds to lay out the whole answer once, fresh, at `width`.
double freshLayoutMillis(const QString &text, int width)
{
    QElapsedTimer timer;
    timer.start();
    ai::AnswerDocument document(RenderBench::answerStyle());
    document.setText(text);
    (void)document.layout(width);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    tavrin::themeController().setMotionEnabled(false);
    RenderBench bench;
    if (!bench.start())
        return 1;
    const auto [text, llmEvents, askEvents] = tavrin::bench::benchAnswer();
    std::printf("assistant_render: %zu events, %lld bytes of answer, window %dx%d\n",
                llmEvents.size(), static_cast<long long>(text.toUtf8().size()), kWindow.width(),
                kWindow.height());

    BenchGoals goals;
    const RenderBench::TickFigures ticks = bench.providerTicks(llmEvents);
    if (ticks.ticks.size() < 400) {
        goals.unmeasured("provider reveal ticks", "the answer was not typed out");
    } else {
        const tavrin::bench::Spread spread = tavrin::bench::spreadOf(ticks.ticks);
        std::printf("  %s; drawn after %d of them\n",
                    tavrin::bench::describeSpread(spread, "ticks", "ms").c_str(),
                    ticks.paintedTicks);
        std::printf("  of which publish and text update: median %.3f ms\n",
                    tavrin::bench::median(ticks.publishMs));
        goals.atMost("reveal tick's UI work (median)", spread.p50, 2, "ms");
        goals.atMost("reveal tick's UI work (p99)", spread.p99, 8, "ms");
        const std::vector<double> last(ticks.ticks.end() - 200, ticks.ticks.end());
        std::printf("  last 200 ticks: median %.3f ms\n", tavrin::bench::median(last));
        goals.atMost("ticks not drawn", double(ticks.ticks.size() - size_t(ticks.paintedTicks)), 0,
                     "ticks");
        std::printf("  block layouts %llu for %zu ticks and %lld blocks\n",
                    static_cast<unsigned long long>(ticks.layouts), ticks.ticks.size(),
                    static_cast<long long>(ticks.blocks));
        goals.atMost("closed blocks parsed and laid out again", double(ticks.closedRebuilt), 0,
                     "blocks");
    }

    std::vector<double> withPage;
    std::vector<double> withoutPage;
    for (int run = 0; run < 3; ++run) {
        if (const std::optional<double> ms = bench.builtInRun(askEvents, false))
            withoutPage.push_back(*ms);
        else
            std::printf("  no page: run %d did not arrive\n", run);
        if (const std::optional<double> ms = bench.builtInRun(askEvents, true))
            withPage.push_back(*ms);
        else
            std::printf("  with page: run %d did not arrive\n", run);
    }
    if (withPage.size() != 3 || withoutPage.size() != 3) {
        goals.unmeasured("built-in answer to the final frame", "the answer did not arrive");
    } else {
        const double page = tavrin::bench::median(withPage);
        const double plain = tavrin::bench::median(withoutPage);
        std::printf("  built-in: %.0f ms to the final frame, %.0f ms with no page\n", page, plain);
        goals.atMost("built-in answer to the final frame (x no page)", page / plain, 1.2, "x");
    }

    std::vector<double> layouts;
    for (int run = 0; run < 5; ++run)
        layouts.push_back(freshLayoutMillis(text, 720));
    goals.atMost("finished answer laid out afresh (median of 5)", tavrin::bench::median(layouts),
                 100, "ms");
    return goals.exitCode();
}
