// Lays out and paints message bodies the way a message list does: one cache
// shared by every row, rows painted from cached layouts into a clipped
// viewport. Prints each figure with its goal and exits non-zero when a goal
// is missed.
#include "features/chat/presentation/message_view/bubble_layout_cache.h"
#include "features/chat/presentation/message_view/message_bubble_painter.h"
#include "l10n/app_localizations.h"
#include "shared/message_body/delta_content_layout.h"
#include "shared/theme/app_theme.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using BenchClock = std::chrono::steady_clock;

// The last digit of a body's index picks its kind, so 10,000 gives 1,000 bodies to each of ten
// slots. benchCostByKind reads indices up to 999, so this cannot go below 1,000. The printed
// labels and the bubble goal spell the number out as text and have to be changed along with it.
constexpr int kBodyCount = 10000;
constexpr int kRowWidth = 360;

// The steady clock never runs backwards, so a change of system time cannot give a negative figure.
// The result keeps fractions, because many paints take far less than a millisecond.
double millisSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// The result goes into the same text field as the plain bodies, so the ops travel as a JSON
// string.
QString benchDelta(const QJsonArray &ops)
{
    return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
}

// The mix of a busy workspace: mostly short text, some rich text and
// mentions, a few long and block-formatted bodies. Every body is distinct.
std::vector<tavrin::DeltaContentInputs> benchCorpus()
{
    std::vector<tavrin::DeltaContentInputs> bodies;
    bodies.reserve(kBodyCount);
    const QString longUnit = u"A longer report line with several words, ကြည့်ပါ, and 😀. "_s;
    for (int i = 0; i < kBodyCount; ++i) {
        tavrin::DeltaContentInputs in;
        const QString n = QString::number(i);
        // The order of these cases is a contract with the kinds table in benchCostByKind, which
        // finds a kind by index modulo ten. Moving a case here would file its costs under the
        // wrong name there.
        switch (i % 10) {
        case 0:
        case 1:
        case 2: in.text = u"Plain message number "_s + n + u", see you at the meeting."_s; break;
        case 3:
            in.text =
                u"Ping @[Ann Lee](u"_s + n + u") about #[budget](k1) and call +95 9 123-4567"_s;
            break;
        case 4:
            in.text = u"Notes at https://docs.example/"_s + n + u" or mail ann@b.example"_s;
            break;
        case 5:
        case 6:
            in.text =
                benchDelta({QJsonObject{{u"insert"_s, u"Bold "_s + n},
                                        {u"attributes"_s, QJsonObject{{u"bold"_s, true}}}},
                            QJsonObject{{u"insert"_s, u" and coloured "_s},
                                        {u"attributes"_s, QJsonObject{{u"color"_s, u"#d32f2f"_s}}}},
                            QJsonObject{{u"insert"_s, u"@[Ko Ko](u7) link"_s}},
                            QJsonObject{{u"insert"_s, u" here"_s},
                                        {u"attributes"_s,
                                         QJsonObject{{u"link"_s, u"https://a.example/"_s + n}}}},
                            QJsonObject{{u"insert"_s, u"\n"_s}}});
            break;
        case 7: in.text = u"မင်္ဂလာပါ "_s + n + u" ဒီနေ့ အစည်းအဝေး ရှိပါတယ် 🎉"_s; break;
        case 8: {
            QString text = n + u" "_s;
            // The length is tested before each append, so the body ends at 1,500 or slightly
            // above, by less than one unit. size() counts UTF-16 code units, so the emoji counts
            // as two.
            while (text.size() < 1500)
                text += longUnit;
            in.text = text;
            break;
        }
        case 9:
            // Header and list attributes sit on the newline op, since in a delta a line's format
            // belongs to the newline that ends it. Here "Agenda" becomes the heading and "first
            // point" the bullet.
            in.text =
                benchDelta({QJsonObject{{u"insert"_s, u"Agenda "_s + n}},
                            QJsonObject{{u"insert"_s, u"\n"_s},
                                        {u"attributes"_s, QJsonObject{{u"header"_s, 2}}}},
                            QJsonObject{{u"insert"_s, u"first point"_s}},
                            QJsonObject{{u"insert"_s, u"\n"_s},
                                        {u"attributes"_s, QJsonObject{{u"list"_s, u"bullet"_s}}}}});
            break;
        }
        in.chipInset = 2;
        bodies.push_back(std::move(in));
    }
    return bodies;
}

// State handed from stage to stage. The cache filled by one stage is still full in the next, and a
// goal missed in any of them stays recorded in failed until main reads it.
struct BenchContext {
    std::vector<tavrin::DeltaContentInputs> bodies;
    tavrin::DeltaContentEnvironment environment;
    tavrin::DeltaContentLayoutCache cache;
    tavrin::AppTheme theme = tavrin::AppTheme::lightTheme();
    bool failed = false;

    // The goal is only printed; the comparison is made by the caller and arrives as met, so a
    // changed limit has to be edited in both arguments. Figures without a goal pass "-" and true,
    // which leaves failed untouched.
    void report(const char *figure, double value, const char *unit, const char *goal, bool met)
    {
        std::printf("%-44s %12.4f %-3s  goal %-14s %s\n", figure, value, unit, goal,
                    met ? "met" : "MISSED");
        failed = failed || !met;
    }
};

// Works on a copy, so the caller's samples keep their order. An even count gives the upper of the
// two middle values: 1, 2, 3, 4 yields index 2, which is 3. No samples yield 0.
double benchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void benchCachePasses(BenchContext &b)
{
    auto start = BenchClock::now();
    // This pass has to meet an empty cache to be a fair first pass. It does even after
    // benchCostByKind, because that stage builds its layouts without going through b.cache.
    for (const auto &body : b.bodies)
        (void)b.cache.layoutFor(body, b.environment, kRowWidth);
    const double first = millisSince(start);
    // The miss counter runs for the cache's whole life, so the second pass is judged by its
    // difference from this value.
    const quint64 missesAfterFirst = b.cache.misses();

    start = BenchClock::now();
    for (const auto &body : b.bodies)
        (void)b.cache.layoutFor(body, b.environment, kRowWidth);
    const double second = millisSince(start);

    b.report("first pass, 10,000 bodies laid out", first, "ms", "-", true);
    b.report("second pass, 10,000 bodies from the cache", second, "ms", "-", true);
    // The floor of 1e-6 only keeps the printed ratio from dividing by zero. The goal is tested by
    // multiplying instead: 500 ms against 20 ms prints 25 and passes, while 500 ms against 60 ms
    // prints about 8.3 and misses.
    b.report("first / second", first / std::max(second, 1e-6), "x", ">= 10", first >= 10 * second);
    // Both passes use the same bodies, environment and width, so one extra miss is enough to fail
    // this goal.
    b.report("layouts built again in the second pass", double(b.cache.misses() - missesAfterFirst),
             "", "0", b.cache.misses() == missesAfterFirst);
    b.report("cache memory", double(b.cache.memoryUsed()) / (1 << 20), "MiB", "<= cap",
             b.cache.memoryUsed() <= b.cache.memoryCap());
    b.report("cache cap", double(b.cache.memoryCap()) / (1 << 20), "MiB", "-", true);
}

void benchPaint(BenchContext &b)
{
    // One list viewport: rows are painted into it clipped, as a list does.
    QImage viewport(kRowWidth, 600, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    times.reserve(b.bodies.size());
    for (const auto &body : b.bodies) {
        // Fetched before the timer starts, so a lookup, or a build if the body is no longer
        // cached, does not count as paint time.
        const tavrin::DeltaLayoutPtr layout = b.cache.layoutFor(body, b.environment, kRowWidth);
        // Clears the previous body's pixels, so each paint starts from the same blank image.
        // Clearing and painter setup stay outside the timed part.
        viewport.fill(Qt::transparent);
        QPainter painter(&viewport);
        painter.setClipRect(viewport.rect());
        const auto start = BenchClock::now();
        layout->paint(painter, QPointF(0, 0), {}, b.theme);
        times.push_back(millisSince(start));
    }
    const double median = benchMedian(times);
    // benchMedian sorted its own copy, so the samples still need sorting before a percentile can
    // be read by index.
    std::sort(times.begin(), times.end());
    b.report("paint one body from the cache, median", median, "ms", "< 0.3", median < 0.3);
    // With 10,000 samples the index is 9,500. The integer division keeps it below the size for any
    // non-empty list, but at least one sample is required.
    b.report("paint one body from the cache, p95", times[times.size() * 95 / 100], "ms", "-", true);
}

// What a layout of each kind of body holds, to see where the cap goes.
void benchCostByKind(BenchContext &b)
{
    // Indexed by the last digit of a body's index, as in benchCorpus. Names repeat where several
    // digits share one case there.
    static const char *const kinds[] = {"plain", "plain", "plain",   "mentions",     "addresses",
                                        "rich",  "rich",  "burmese", "long (1,500)", "block"};
    for (int kind = 0; kind < 10; kind += 1) {
        // These digits repeat the cases of 0 and 5, so skipping them reports each kind once.
        if (kind == 1 || kind == 2 || kind == 6)
            continue;
        std::size_t total = 0;
        int count = 0;
        const auto start = BenchClock::now();
        // Takes every tenth body below 1,000, so kind 3 reads 3, 13 and so on up to 993. That
        // makes 100 samples a kind, counted in the loop header.
        for (int i = kind; i < 1000; i += 10, ++count) {
            // Calls build directly so that each layout is really made and b.cache keeps its miss
            // count and memory unchanged for the cache stage. The time includes making the key and
            // asking for the memory cost.
            total +=
                tavrin::DeltaContentLayout::build(
                    tavrin::DeltaLayoutKey::of(b.bodies[std::size_t(i)], b.environment, kRowWidth),
                    b.theme)
                    ->memoryCost();
        }
        const double millis = millisSince(start) / count;
        // The joined name needs a variable of its own, because report receives a bare pointer into
        // it.
        const QByteArray figure = QByteArray("mean layout cost, ") + kinds[kind];
        b.report(figure.constData(), double(total) / count / 1024, "KiB", "-", true);
        const QByteArray time = QByteArray("mean layout time, ") + kinds[kind];
        b.report(time.constData(), millis, "ms", "-", true);
    }
}

// Whole bubbles as the conversation list paints them: every body of the
// corpus in a bubble (others' and own, reactions, replies every few rows),
// laid out once into the bubble cache, then painted from it.
void benchBubblePaint(BenchContext &b)
{
    // The bubble cache belongs to this painter and is separate from b.cache. It is created with
    // the number of bubbles the stage lays out.
    tavrin::MessageBubblePainter painter(std::make_shared<tavrin::BubbleLayoutCache>(kBodyCount));
    tavrin::BubbleLayoutContext context;
    context.window = QSize(1400, 900);
    // Matches the senderId given to own messages below, so isMe and the viewer agree.
    context.viewerId = u"me"_s;
    context.texts = &tavrin::AppLocalizations::forLanguageCode(u"en");
    constexpr int kListWidth = 900;
    std::vector<tavrin::ChatMessage> messages;
    std::vector<tavrin::BubbleInputs> inputs;
    messages.reserve(b.bodies.size());
    // The traits repeat at steps of 3, 4, 5 and 7, so their combinations vary and only recur after
    // 420 messages. Message 21, for example, is an own message with a reply and reactions but no
    // avatar.
    for (std::size_t i = 0; i < b.bodies.size(); ++i) {
        tavrin::ChatMessage m;
        m.id = u"m"_s + QString::number(i);
        m.isMe = i % 3 == 0;
        m.senderId = m.isMe ? u"me"_s : u"u2"_s;
        m.senderName = m.isMe ? u"Kyaw Zin"_s : u"Ann Lee"_s;
        m.message = b.bodies[i].text;
        m.seenCount = i % 4 == 0 ? 2 : 0;
        if (i % 7 == 0) {
            tavrin::ChatMessage quoted;
            quoted.id = u"q"_s + QString::number(i);
            quoted.senderName = u"Ann Lee"_s;
            quoted.message = u"The earlier message being answered"_s;
            m.replyTo = tavrin::QuotedMessage(quoted);
        }
        tavrin::BubbleInputs in;
        in.hasTickAction = !m.isMe;
        in.showAvatar = i % 5 == 0;
        if (i % 4 == 1)
            in.reactionCounts = {{u"👍"_s, 3}, {u"❤"_s, 1}};
        messages.push_back(std::move(m));
        inputs.push_back(std::move(in));
    }
    const auto layoutStart = BenchClock::now();
    // The sizes are dropped; the calls are made to fill the bubble cache and to time that work.
    for (std::size_t i = 0; i < messages.size(); ++i)
        (void)painter.measure(messages[i], inputs[i], context, kListWidth);
    b.report("lay out 10,000 bubbles, total", millisSince(layoutStart), "ms", "-", true);
    QImage viewport(kListWidth, 900, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    times.reserve(messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // Measured again outside the timer, with the same arguments as before, to get the
        // rectangle that paint needs.
        const QSize size = painter.measure(messages[i], inputs[i], context, kListWidth);
        viewport.fill(Qt::transparent);
        QPainter p(&viewport);
        p.setClipRect(viewport.rect());
        const auto start = BenchClock::now();
        painter.paint(p, messages[i], inputs[i], context, QRect(QPoint(0, 0), size), {});
        times.push_back(millisSince(start));
    }
    const double median = benchMedian(times);
    std::sort(times.begin(), times.end());
    b.report("paint one bubble from the cache, median", median, "ms", "< 0.3", median < 0.3);
    b.report("paint one bubble from the cache, p95", times[times.size() * 95 / 100], "ms", "-",
             true);
    // The count covers both measuring loops and the painting, so it must equal the number of
    // bubbles exactly. More would mean that a bubble was laid out twice, fewer that two messages
    // shared one layout.
    b.report("bubble layouts built (all served again)", double(painter.cache()->builds()), "",
             "10000", painter.cache()->builds() == quint64(kBodyCount));
}

// Stages run in order over one shared context; add whole-bubble stages here.
const std::vector<std::pair<const char *, std::function<void(BenchContext &)>>> kBenchStages{
    {"layout cost by kind", benchCostByKind},
    {"cache passes", benchCachePasses},
    {"paint from the cache", benchPaint},
    {"whole bubbles", benchBubblePaint},
};

} // namespace

int main(int argc, char **argv)
{
    // Has to run before QApplication is constructed, because the platform plugin is chosen there.
    // A value already set by the caller is kept; an empty one counts as unset.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Declared after the application, so the cached layouts are destroyed while it still exists.
    BenchContext context;
    context.bodies = benchCorpus();
    // The order matters: the cost stage leaves the cache empty for the cache passes, and these
    // leave it filled for painting. A missed goal does not stop the later stages.
    for (const auto &[name, stage] : kBenchStages) {
        std::printf("== %s\n", name);
        stage(context);
    }
    return context.failed ? 1 : 0;
}
