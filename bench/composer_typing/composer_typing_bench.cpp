// Composer typing figures, run on demand (offscreen):
//   QT_QPA_PLATFORM=offscreen bench_composer_typing [keystrokes]
// A compact field holding a 5,000-character body with 50 mention chips.
// Per keystroke, median and 95th percentile:
// - the bare field (QTextEdit's insert, layout and repaint alone);
// - the real composer, from the key event to the finished repaint, and
//   the same with the composer's listeners blocked (alternating);
// - the composer's own work: its change listeners (edit check, typing
//   notice, member and keyword triggers, expand icon, link feed, render)
//   run again on the keystroke's text, and the spell check with its marks,
//   forced after every keystroke (normally it waits for a 300 ms pause).
// Exits 1 when the composer's own work takes 2 ms or more (median).
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/message_input_widget.h"
#include "features/uploads/domain/upload_file_use_case.h"
#include "features/uploads/domain/upload_providers.h"
#include "shared/theme/theme_controller.h"
#include "utils/spelling/spell_checker_provider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class BenchComposerHost final : public tavrin::MessageInputHost {
public:
    [[nodiscard]] tavrin::MessageInputConfig composerConfig() const override
    {
        tavrin::MessageInputConfig config;
        config.slug = u"bench-room"_s;
        config.enableMemberMentions = false;
        return config;
    }
    [[nodiscard]] std::optional<tavrin::ChatMessage> replyTarget() const override { return {}; }
    [[nodiscard]] std::optional<tavrin::ChatMessage> editTarget() const override { return {}; }
    [[nodiscard]] QCoro::Task<bool> submitMessage(tavrin::ComposerOutgoingMessage) override
    {
        co_return true;
    }
    void editEnded() override {}
};

tavrin::CompactContent benchBody()
{
    tavrin::CompactContent content;
    const QStringList words = {u"plan"_s, u"budget"_s, u"team"_s, u"ဘတ်ဂျက်"_s, u"review"_s};
    int word = 0;
    while (content.text.size() < 5000) {
        if (content.mentions.size() < 50 && word % 9 == 8) {
            content.text += QChar(tavrin::kMentionPlaceholder);
            content.mentions.append(
                tavrin::InputMention{QString::number(word), u"Aye Aye"_s, std::nullopt, false});
            content.text += u' ';
        } else {
            content.text += words.at(word % words.size()) + u' ';
        }
        ++word;
    }
    return content;
}

struct ComposerTypingFigure {
    double median = 0;
    double p95 = 0;
};

ComposerTypingFigure composerTypingFigure(std::vector<double> micros)
{
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2] / 1000.0,
            micros[size_t(double(micros.size()) * 0.95)] / 1000.0};
}

void composerTypingPrint(const char *what, const ComposerTypingFigure &figure)
{
    std::printf("  %-44s median %6.3f ms, p95 %6.3f ms\n", what, figure.median, figure.p95);
}

/// One letter typed into the field and its text area repainted, in µs.
double composerTypingKeystroke(tavrin::MentionTextField *field, int i)
{
    const QChar c = QChar(u'a' + i % 26);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, QString(c));
    QElapsedTimer timer;
    timer.start();
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
    // What a keystroke changes on screen is the field's text area.
    field->viewport()->repaint();
    return double(timer.nsecsElapsed()) / 1000.0;
}

void composerTypingPlaceCaret(tavrin::MentionTextField *field)
{
    field->setContent(benchBody());
    QTextCursor middle = field->textCursor();
    middle.setPosition(int(field->toPlainText().size() / 2));
    field->setTextCursor(middle);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    using namespace std::chrono_literals;
    QApplication app(argc, argv);
    const int keystrokes = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 400;
    tavrin::themeController().setMotionEnabled(false);

    // The composer's timers (spell check, typing notice) run on a clock the
    // bench moves, so the spell check runs exactly once per keystroke.
    tavrin::FakeClock clock;
    std::vector<tavrin::Override> overrides;
    overrides.push_back(tavrin::uploadFileUseCaseProvider.overrideWithValue(
        std::make_shared<tavrin::UploadFileUseCase>(nullptr)));
    overrides.push_back(tavrin::composerTypingSenderProvider.overrideWithValue(
        tavrin::ComposerTypingSender([](bool, QString) {})));
    tavrin::ProviderContainer container(std::move(overrides), clock);
    BenchComposerHost host;
    QWidget window;
    window.resize(900, 500);
    auto *composer = new tavrin::MessageInputWidget(container, host, &window);
    composer->setGeometry(0, 0, 900, 400);
    auto *bare = new tavrin::MentionTextField(&window);
    bare->setGeometry(0, 0, 860, 120);
    bare->hide();
    window.show();
    QElapsedTimer loading;
    loading.start();
    while (!container.read(tavrin::spellCheckerProvider).hasValue() && loading.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!container.read(tavrin::spellCheckerProvider).hasValue()) {
        std::printf("the spell checker did not load\n");
        return 2;
    }

    // The floor Qt's own editing sets: the field alone, nothing listening,
    // as wide as the composer's.
    auto *field = composer->findChild<tavrin::MentionTextField *>(u"composerField"_s);
    bare->setFixedWidth(field->width());
    composer->hide();
    bare->show();
    composerTypingPlaceCaret(bare);
    std::vector<double> bareMicros;
    for (int i = 0; i < keystrokes; ++i) {
        bareMicros.push_back(composerTypingKeystroke(bare, i));
        QCoreApplication::processEvents();
    }
    bare->hide();
    composer->show();

    composerTypingPlaceCaret(field);
    clock.advance(300ms);
    std::vector<double> keyMicros;
    std::vector<double> quietMicros;
    std::vector<double> listenerMicros;
    std::vector<double> spellMicros;
    std::vector<double> ownMicros;
    for (int i = 0; i < keystrokes; ++i) {
        keyMicros.push_back(composerTypingKeystroke(field, i));
        // The same field with nobody listening, keystroke by keystroke
        // beside the other: what the listeners add inside the keystroke.
        {
            const QSignalBlocker quiet(field);
            quietMicros.push_back(composerTypingKeystroke(field, i));
        }

        // The composer's listeners once more on this text: the work they
        // did inside the keystroke above, without Qt's insert and layout.
        QElapsedTimer timer;
        timer.start();
        emit field->textChanged();
        emit field->cursorPositionChanged();
        const double listeners = double(timer.nsecsElapsed()) / 1000.0;
        listenerMicros.push_back(listeners);
        // The spell check and its marks, due 300 ms after the change.
        timer.restart();
        clock.advance(300ms);
        const double spell = double(timer.nsecsElapsed()) / 1000.0;
        spellMicros.push_back(spell);
        ownMicros.push_back(listeners + spell);
        QCoreApplication::processEvents();
    }

    const ComposerTypingFigure own = composerTypingFigure(ownMicros);
    std::printf("composer typing: %d keystrokes, %lld characters, %lld chips, %lld marked words\n",
                keystrokes, qlonglong(field->toPlainText().size()),
                qlonglong(field->mentions().size()), qlonglong(field->misspelledRanges().size()));
    composerTypingPrint("bare field (Qt insert, layout, repaint)",
                        composerTypingFigure(bareMicros));
    composerTypingPrint("composer keystroke (key to repaint)", composerTypingFigure(keyMicros));
    composerTypingPrint("composer keystroke, listeners blocked", composerTypingFigure(quietMicros));
    composerTypingPrint("composer listeners", composerTypingFigure(listenerMicros));
    composerTypingPrint("composer spell check and marks", composerTypingFigure(spellMicros));
    composerTypingPrint("composer's own work (limit: median 2 ms)", own);
    return own.median < 2.0 ? 0 : 1;
}
