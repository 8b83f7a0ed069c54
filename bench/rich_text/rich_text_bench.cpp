// Rich-text figures, run on demand (offscreen):
//   QT_QPA_PLATFORM=offscreen bench_rich_text [runs] [load]
// ("load" runs only the first figure, for profiling it alone)
// 1. Loading a 5,000-operation delta into a document and saving it back,
//    against QTextDocument::setPlainText of the same text (median of runs).
// 2. Typing into a 20-page title-mode document (about 10,000 words, mixed
//    formatting, 200 chips) with a host's change listener attached: from the
//    key event to the finished repaint, 95th percentile over 400 keystrokes.
#include "shared/rich_text/quill_editor_with_toolbar.h"
#include "shared/theme/theme_controller.h"
#include "utils/rich_text/mention_embeds.h"
#include "utils/rich_text/quill_delta_parser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QStringList kWords = {u"plan"_s,   u"budget"_s, u"team"_s, u"review"_s,   u"quarter"_s,
                            u"market"_s, u"ဘတ်ဂျက်"_s,  u"အဖွဲ့"_s,   u"customer"_s, u"launch"_s};

// `ops` operations; words, bold and italic runs, colours, list and heading
// lines, and a chip every `chipEvery` operations.
QJsonArray documentOps(int ops, int chipEvery, int wordsPerText)
{
    QJsonArray out;
    int word = 0;
    for (int i = 0; out.size() < ops; ++i) {
        if (chipEvery > 0 && i % chipEvery == chipEvery - 1) {
            out.append(QJsonObject{{u"insert"_s, tavrin::MentionEmbed::fromMention(
                                                     QString::number(i), u"Aye Aye"_s, std::nullopt)
                                                     .toInsert()}});
            continue;
        }
        if (i % 7 == 6) {
            QJsonObject line{{u"insert"_s, u"\n"_s}};
            if (i % 21 == 6)
                line.insert(u"attributes"_s, QJsonObject{{u"list"_s, u"bullet"_s}});
            else if (i % 49 == 13)
                line.insert(u"attributes"_s, QJsonObject{{u"header"_s, 2}});
            out.append(line);
            continue;
        }
        QString text;
        for (int w = 0; w < wordsPerText; ++w)
            text += kWords.at(word++ % kWords.size()) + u' ';
        QJsonObject op{{u"insert"_s, text}};
        if (i % 5 == 1)
            op.insert(u"attributes"_s, QJsonObject{{u"bold"_s, true}});
        else if (i % 5 == 3)
            op.insert(u"attributes"_s,
                      QJsonObject{{u"italic"_s, true}, {u"color"_s, u"#FFB00020"_s}});
        out.append(op);
    }
    return tavrin::QuillDeltaParser::normalizeOps(out);
}

QString plainOf(const QJsonArray &ops)
{
    QString text;
    for (const QJsonValue &op : ops) {
        const QJsonValue insert = op.toObject().value(u"insert"_s);
        text += insert.isString() ? insert.toString() : QString(QChar::ObjectReplacementCharacter);
    }
    return text;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(double(values.size()) * p)));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tavrin::themeController().setMotionEnabled(false);
    const int runs = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 15;

    // 1. Load and save.
    const QJsonArray ops = documentOps(5000, 25, 3);
    const QString plain = plainOf(ops);
    std::vector<double> delta;
    std::vector<double> plainText;
    std::vector<double> loads;
    QByteArray saved;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const auto document = tavrin::QuillDeltaParser::documentFromOps(ops);
        loads.push_back(double(timer.nsecsElapsed()) / 1e6);
        saved = tavrin::QuillDeltaParser::documentJson(*document);
        delta.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        QTextDocument reference;
        reference.setPlainText(plain);
        plainText.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double loadSave = median(delta);
    const double reference = median(plainText);
    std::printf("load+save of %lld operations (%lld characters, %lld bytes saved): %.2f ms\n",
                static_cast<long long>(ops.size()), static_cast<long long>(plain.size()),
                static_cast<long long>(saved.size()), loadSave);
    std::printf("  of which loading: %.2f ms\n", median(loads));
    std::printf("setPlainText of the same text: %.2f ms; ratio %.2f (limit 2.0)\n", reference,
                loadSave / reference);
    if (argc > 2 && QByteArray(argv[2]) == "load")
        return 0;

    // 2. Typing.
    QWidget window;
    window.resize(1000, 900);
    tavrin::QuillEditorWithToolbar::Options options;
    options.placeholder = u"Title"_s;
    options.titleMode = true;
    options.showHeaderButton = true;
    options.showColorButtons = true;
    auto *view = new tavrin::QuillEditorWithToolbar(std::move(options), &window);
    view->setGeometry(window.rect());
    // About 10,000 words and 200 chips over 20 pages.
    const QJsonArray pages = documentOps(4200, 21, 3);
    tavrin::QuillTextEdit *edit = view->editor();
    edit->loadOps(pages);
    int listenerCalls = 0;
    bool modified = false;
    QObject::connect(edit, &QTextEdit::textChanged, edit, [&] {
        ++listenerCalls;
        modified = edit->isBodyModified();
    });
    window.show();
    QApplication::processEvents();
    int words = 0;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        words += int(block.text().split(u' ', Qt::SkipEmptyParts).size());

    QTextCursor cursor(edit->document()->findBlockByNumber(edit->document()->blockCount() / 2));
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    QApplication::processEvents();
    std::vector<double> keystrokes;
    const QString typed = u"the quick brown fox jumps over the lazy dog "_s;
    for (int i = 0; i < 400; ++i) {
        const QChar c = typed.at(i % typed.size());
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier,
                        QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, c == u' ' ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier,
                          QString(c));
        QApplication::sendEvent(edit, &release);
        edit->viewport()->repaint();
        keystrokes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("typing into %d words, %d blocks: keystroke to repaint p50 %.2f ms, p95 %.2f ms "
                "(limit 16), listener ran %d times (modified %s)\n",
                words, edit->document()->blockCount(), median(keystrokes),
                percentile(keystrokes, 0.95), listenerCalls, modified ? "yes" : "no");
    QElapsedTimer check;
    check.start();
    const bool changed = edit->hasChanges();
    std::printf("one exact change check (writes the document once): %.2f ms (%s)\n",
                double(check.nsecsElapsed()) / 1e6, changed ? "changed" : "unchanged");
    return 0;
}
