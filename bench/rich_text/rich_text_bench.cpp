// Rich-text figures, run on demand (offscreen); the exit status is 1 when a
// figure misses its limit:
//   QT_QPA_PLATFORM=offscreen bench_rich_text [runs] [load|open|open-plain|type]
// ("load", "open" and "type" run only figure (a), (b) or (d), for profiling
// one alone; under callgrind --collect-atstart=no, "open" counts the editor's
// openings, "open-plain" the plain ones and "type" the keystrokes)
// (a) Loading a 5,000-operation delta into a document and saving it back, in
//     wall time, against what a Qt program would otherwise do with the same
//     content: QTextDocument::setMarkdown followed by toMarkdown (median of
//     three times the runs, the two sides taking turns; limit 0.5).
// (b) Opening it in the editor as a user waits for it: load, layout at the
//     editor's width and the first paint, against the same for setPlainText of
//     its text in a plain QTextEdit of that size (median of runs; limit 1.3).
// (c) The load and save in instructions against setPlainText, counted by
//     callgrind in two child runs of this program, a bound that a busy machine
//     does not move (limit 5).
// (d) Typing into a 20-page title-mode document (about 10,000 words, mixed
//     formatting, 200 chips) with the exact change check a host needs
//     (hasChanges) run on every change: from the key event to the finished
//     repaint, 95th percentile over 400 keystrokes (limit 16 ms).
#include "shared/rich_text/quill_editor_with_toolbar.h"
#include "shared/theme/theme_controller.h"
#include "utils/rich_text/mention_embeds.h"
#include "utils/rich_text/quill_delta_parser.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <optional>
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

// One figure against its limit; false when missed.
bool report(const char *name, double value, double limit, const char *unit)
{
    const bool met = value <= limit;
    std::printf("%s: %.2f%s (limit %.2f%s) %s\n", name, value, unit, limit, unit,
                met ? "met" : "MISSED");
    return met;
}

// The document's load and save, or setPlainText of its text: what the
// instruction count compares, once warmed up.
void loadAndSave(const QJsonArray &ops)
{
    const auto document = tavrin::QuillDeltaParser::documentFromOps(ops);
    const QByteArray saved = tavrin::QuillDeltaParser::documentJson(*document);
    Q_UNUSED(saved);
}

void plainLoad(const QString &text)
{
    QTextDocument reference;
    reference.setPlainText(text);
}

// A child run of this program under callgrind that counts one of the two
// above ("count-delta" or "count-plain"); none when valgrind is missing.
std::optional<double> countedInstructions(const QString &what)
{
    const QString valgrind = QStandardPaths::findExecutable(u"valgrind"_s);
    if (valgrind.isEmpty())
        return std::nullopt;
    QTemporaryDir folder;
    const QString out = folder.filePath(u"callgrind.out"_s);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    child.setProcessEnvironment(environment);
    child.start(valgrind,
                {u"--tool=callgrind"_s, u"--collect-atstart=no"_s, u"--callgrind-out-file="_s + out,
                 QCoreApplication::applicationFilePath(), u"1"_s, what});
    if (!child.waitForFinished(600'000) || child.exitCode() != 0)
        return std::nullopt;
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    static const QRegularExpression totals(uR"(^(?:summary|totals):\s+(\d+))"_s,
                                           QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = totals.match(QString::fromLatin1(file.readAll()));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tavrin::themeController().setMotionEnabled(false);
    const int runs = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray();

    const QJsonArray ops = documentOps(5000, 25, 3);
    const QString plain = plainOf(ops);

    // The child runs of (c): warmed up once, then one counted run.
    if (mode == "count-delta" || mode == "count-plain") {
        const bool delta = mode == "count-delta";
        delta ? loadAndSave(ops) : plainLoad(plain);
        CALLGRIND_TOGGLE_COLLECT;
        delta ? loadAndSave(ops) : plainLoad(plain);
        CALLGRIND_TOGGLE_COLLECT;
        return 0;
    }
    bool met = true;
    const bool all = mode.isEmpty();

    // (a) Load and save against setMarkdown and toMarkdown of the same content.
    if (all || mode == "load") {
        const QString markdown = tavrin::QuillDeltaParser::documentFromOps(ops)->toMarkdown();
        std::vector<double> delta;
        std::vector<double> markdownTimes;
        std::vector<double> loads;
        QByteArray saved;
        const auto markdownRoundTrip = [&] {
            QElapsedTimer timer;
            timer.start();
            QTextDocument reference;
            reference.setMarkdown(markdown);
            const QString written = reference.toMarkdown();
            Q_UNUSED(written);
            markdownTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        };
        // The two take turns going first, so neither always starts on the heap
        // the other's documents have just given back. A run takes tens of
        // milliseconds: three times the runs keep the medians steady on a busy
        // machine.
        for (int run = 0; run < 3 * runs; ++run) {
            if (run % 2 == 1)
                markdownRoundTrip();
            {
                QElapsedTimer timer;
                timer.start();
                const auto document = tavrin::QuillDeltaParser::documentFromOps(ops);
                loads.push_back(double(timer.nsecsElapsed()) / 1e6);
                saved = tavrin::QuillDeltaParser::documentJson(*document);
                delta.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            if (run % 2 == 0)
                markdownRoundTrip();
        }
        const double loadSave = median(delta);
        std::printf("load+save of %lld operations (%lld characters, %lld bytes saved): %.2f ms "
                    "(loading %.2f ms); setMarkdown+toMarkdown of the same content (%lld "
                    "characters of Markdown): %.2f ms\n",
                    static_cast<long long>(ops.size()), static_cast<long long>(plain.size()),
                    static_cast<long long>(saved.size()), loadSave, median(loads),
                    static_cast<long long>(markdown.size()), median(markdownTimes));
        met &= report("(a) load+save / Markdown round trip", loadSave / median(markdownTimes), 0.5,
                      "x");
    }
    if (mode == "load")
        return met ? 0 : 1;

    // (b) Opening in the editor: load, layout at its width, first paint.
    if (all || mode == "open" || mode == "open-plain") {
        QWidget window;
        window.resize(1000, 900);
        auto *opened = new tavrin::QuillEditorWithToolbar({}, &window);
        opened->setGeometry(0, 0, 720, 900);
        auto *plainEdit = new QTextEdit(&window);
        window.show();
        QApplication::processEvents();
        plainEdit->setGeometry(0, 0, opened->editor()->width(), opened->editor()->height());
        plainEdit->setFont(opened->editor()->font());
        QApplication::processEvents();
        std::vector<double> opening;
        std::vector<double> plainOpening;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            if (mode == "open")
                CALLGRIND_TOGGLE_COLLECT;
            opened->editor()->loadOps(ops);
            (void)opened->editor()->document()->documentLayout()->documentSize();
            opened->editor()->viewport()->repaint();
            if (mode == "open")
                CALLGRIND_TOGGLE_COLLECT;
            opening.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            if (mode == "open-plain")
                CALLGRIND_TOGGLE_COLLECT;
            plainEdit->setPlainText(plain);
            (void)plainEdit->document()->documentLayout()->documentSize();
            plainEdit->viewport()->repaint();
            if (mode == "open-plain")
                CALLGRIND_TOGGLE_COLLECT;
            plainOpening.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf(
            "opening in the editor (%d wide): %.2f ms; setPlainText, layout and paint: %.2f "
            "ms\n",
            opened->editor()->viewport()->width(), median(opening), median(plainOpening));
        met &=
            report("(b) opening / plain opening", median(opening) / median(plainOpening), 1.3, "x");
    }
    if (mode == "open" || mode == "open-plain")
        return met ? 0 : 1;

    // (c) Instructions of the load and save against setPlainText.
    if (all) {
        const std::optional<double> deltaCount = countedInstructions(u"count-delta"_s);
        const std::optional<double> plainCount = countedInstructions(u"count-plain"_s);
        if (deltaCount && plainCount && *plainCount > 0) {
            std::printf("instructions: load+save %.0f, setPlainText %.0f\n", *deltaCount,
                        *plainCount);
            met &= report("(c) load+save / setPlainText in instructions", *deltaCount / *plainCount,
                          5.0, "x");
        } else {
            std::printf("(c) not counted: callgrind (valgrind) missing or its run failed MISSED\n");
            met = false;
        }
    }

    // (d) Typing with the exact change check on every change.
    QWidget typingWindow;
    typingWindow.resize(1000, 900);
    tavrin::QuillEditorWithToolbar::Options options;
    options.placeholder = u"Title"_s;
    options.titleMode = true;
    options.showHeaderButton = true;
    options.showColorButtons = true;
    auto *view = new tavrin::QuillEditorWithToolbar(std::move(options), &typingWindow);
    view->setGeometry(typingWindow.rect());
    // About 10,000 words and 200 chips over 20 pages.
    const QJsonArray pages = documentOps(4200, 21, 3);
    tavrin::QuillTextEdit *edit = view->editor();
    edit->loadOps(pages);
    int listenerCalls = 0;
    bool changed = false;
    QObject::connect(edit, &QTextEdit::textChanged, edit, [&] {
        ++listenerCalls;
        changed = edit->hasChanges();
    });
    typingWindow.show();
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
        if (mode == "type")
            CALLGRIND_TOGGLE_COLLECT;
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, c == u' ' ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier,
                          QString(c));
        QApplication::sendEvent(edit, &release);
        edit->viewport()->repaint();
        if (mode == "type")
            CALLGRIND_TOGGLE_COLLECT;
        keystrokes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("typing into %d words, %d blocks: keystroke to repaint p50 %.2f ms; the exact "
                "change check ran %d times (%s)\n",
                words, edit->document()->blockCount(), median(keystrokes), listenerCalls,
                changed ? "changed" : "unchanged");
    met &= report("(d) typing p95", percentile(keystrokes, 0.95), 16.0, " ms");
    if (listenerCalls < 400 || !changed) {
        std::printf("(d) the change check did not follow the typing MISSED\n");
        met = false;
    }
    return met ? 0 : 1;
}
