// Composer typing figures, run on demand (offscreen):
//   QT_QPA_PLATFORM=offscreen bench_composer_typing [keystrokes]
// A compact field holding a 5,000-character body with 50 mention chips, in
// the real composer with its change listeners (edit check, typing notice,
// member trigger, expand icon): from the key event to the finished repaint,
// median and 95th percentile over the keystrokes.
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/message_input_widget.h"
#include "features/uploads/domain/upload_file_use_case.h"
#include "features/uploads/domain/upload_providers.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int keystrokes = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 400;
    tavrin::themeController().setMotionEnabled(false);

    std::vector<tavrin::Override> overrides;
    overrides.push_back(tavrin::uploadFileUseCaseProvider.overrideWithValue(
        std::make_shared<tavrin::UploadFileUseCase>(nullptr)));
    overrides.push_back(tavrin::composerTypingSenderProvider.overrideWithValue(
        tavrin::ComposerTypingSender([](bool, QString) {})));
    tavrin::ProviderContainer container(std::move(overrides), tavrin::systemClock());
    BenchComposerHost host;
    QWidget window;
    window.resize(900, 500);
    auto *composer = new tavrin::MessageInputWidget(container, host, &window);
    composer->setGeometry(0, 0, 900, 400);
    window.show();
    // With "bare", the field alone: the floor that Qt's own editing sets.
    const bool bare = argc > 2 && QString::fromLocal8Bit(argv[2]) == u"bare"_s;
    auto *field = bare ? new tavrin::MentionTextField(&window)
                       : composer->findChild<tavrin::MentionTextField *>(u"composerField"_s);
    if (bare) {
        composer->hide();
        field->setGeometry(0, 0, 860, 120);
        field->show();
    }
    field->setContent(benchBody());
    QTextCursor middle = field->textCursor();
    middle.setPosition(int(field->toPlainText().size() / 2));
    field->setTextCursor(middle);
    QCoreApplication::processEvents();

    std::vector<double> micros;
    micros.reserve(size_t(keystrokes));
    for (int i = 0; i < keystrokes; ++i) {
        const QChar c = QChar(u'a' + i % 26);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, QString(c));
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);

        // What a keystroke changes on screen is the field's text area.
        field->viewport()->repaint();
        micros.push_back(double(timer.nsecsElapsed()) / 1000.0);
        QCoreApplication::processEvents();
    }
    std::sort(micros.begin(), micros.end());
    const double median = micros[micros.size() / 2];
    const double p95 = micros[size_t(double(micros.size()) * 0.95)];
    std::printf("%s typing: %d keystrokes, %lld characters, %lld chips: median %.2f ms, "
                "p95 %.2f ms (limit: median 2 ms)\n",
                bare ? "bare field" : "composer", keystrokes,
                qlonglong(field->toPlainText().size()), qlonglong(field->mentions().size()),
                median / 1000.0, p95 / 1000.0);
    return median < 2000.0 ? 0 : 1;
}
