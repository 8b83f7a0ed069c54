/*
 * Pairs raw streams with the events they must give, and replays each stream through a new
 * SseFramer in pieces. chunkingsOf() makes lists of cuts, frame() feeds the pieces between them,
 * and a test compares the outcome with the case. Cuts are rising offsets inside the stream; the
 * last piece runs to its end, so an empty list feeds the stream whole.
 */
#pragma once

// The framer's table of streams, with their events by the client's rules, and
// the ways of cutting a stream into chunks; shared by the framer's own test and
// its check against the reference parser.

#include "features/ai_assistant/data/sse_framer.h"

#include <QByteArray>
#include <QString>

#include <ostream>
#include <random>
#include <vector>

namespace tavrin::ai_assistant {

inline void PrintTo(const SseEvent &event, std::ostream *out)
{
    *out << "{" << event.name.value_or(QStringLiteral("<none>")).toStdString() << ", "
         << event.data.toStdString() << "}";
}

} // namespace tavrin::ai_assistant

namespace tavrin::test::sse {

using ai_assistant::SseEvent;
using ai_assistant::SseFramer;
using namespace Qt::StringLiterals;

struct FramingCase {
    const char *name;
    QByteArray bytes;
    std::vector<SseEvent> events;
    // When true, events holds only what was completed before the bad bytes.
    bool malformed = false;
};

inline SseEvent named(const QString &name, const QString &data)
{
    return SseEvent{name, data};
}

// The events of one way of cutting the bytes, and whether the decoder failed.
struct Framed {
    std::vector<SseEvent> events;
    bool malformed = false;
};

inline Framed frame(const QByteArray &bytes, const std::vector<qsizetype> &cuts)
{
    SseFramer framer;
    Framed framed;
    qsizetype from = 0;
    bool ok = true;
    for (qsizetype cut : cuts) {
        // Cuts {2, 5} over 8 bytes feed bytes 0-1, 2-4 and then 5-7 after the loop. Once a feed
        // fails, the short circuit keeps further bytes and finish() from the framer.
        ok = ok && framer.feed(QByteArrayView(bytes).sliced(from, cut - from), framed.events);
        from = cut;
    }
    ok = ok && framer.feed(QByteArrayView(bytes).sliced(from), framed.events);
    // Lets out a last event that no empty line closed, and reports a stream that stops inside a
    // multi-byte sequence, which cannot be known before the end.
    ok = ok && framer.finish(framed.events);
    framed.malformed = !ok;
    return framed;
}

inline const std::vector<FramingCase> &framingCases()
{
    // Some literals are split after a hex escape because the next letter, e or c, would otherwise
    // be read as another hex digit. The cases also pin the joining rule: a newline goes between
    // data lines only once there is text, so empty, x, empty gives x and one newline, and a block
    // whose data stays empty gives no event.
    static const std::vector<FramingCase> cases{
        {"line_feeds",
         "event: delta\ndata: {\"text\":\"ab\"}\n\n",
         {named(u"delta"_s, u"{\"text\":\"ab\"}"_s)}},
        {"cr_lf",
         "event: delta\r\ndata: one\r\n\r\nevent: done\r\ndata: two\r\n\r\n",
         {named(u"delta"_s, u"one"_s), named(u"done"_s, u"two"_s)}},
        {"lone_cr",
         "event: delta\rdata: one\r\revent: done\rdata: two\r\r",
         {named(u"delta"_s, u"one"_s), named(u"done"_s, u"two"_s)}},
        {"mixed_line_ends",
         "event: a\r\ndata: 1\n\revent: b\rdata: 2\r\n\n",
         {named(u"a"_s, u"1"_s), named(u"b"_s, u"2"_s)}},
        {"comments_change_nothing",
         ": ping\n\nevent: meta\n: between\ndata: {}\n\n:\n\n",
         {named(u"meta"_s, u"{}"_s)}},
        {"multi_line_data_joined",
         "event: delta\ndata: {\"text\":\ndata: \"x\"}\n\n",
         {named(u"delta"_s, u"{\"text\":\n\"x\"}"_s)}},
        {"byte_order_mark_dropped",
         "\xEF\xBB\xBF"
         "event: done\ndata: {}\n\n",
         {named(u"done"_s, u"{}"_s)}},
        {"last_event_without_empty_line",
         "event: delta\ndata: {}\n\nevent: done\ndata: z",
         {named(u"delta"_s, u"{}"_s), named(u"done"_s, u"z"_s)}},
        {"last_event_line_without_data",
         "event: delta\ndata: {}\n\nevent: done\n",
         {named(u"delta"_s, u"{}"_s)}},
        {"four_byte_emoji",
         "event: delta\r\ndata: \xF0\x9F\x98\x80 \xE1\x80\x99\r\n\r\n",
         {named(u"delta"_s, u"\U0001F600 \u1019"_s)}},
        {"spaces_around_fields",
         "event:  delta \ndata:x\n\nevent:delta\ndata:  y\n\n",
         {named(u"delta"_s, u"x"_s), named(u"delta"_s, u" y"_s)}},
        {"empty_data_line_adds_no_newline_first",
         "event: e\ndata:\ndata: x\ndata:\n\n",
         {named(u"e"_s, u"x\n"_s)}},
        {"field_names_without_a_colon",
         "data\ndata: x\n\nevent: a\nevent\ndata: y\n\nevent:\ndata\ndata\n\n",
         {SseEvent{std::nullopt, u"x"_s}, SseEvent{std::nullopt, u"y"_s}}},
        {"other_fields_ignored_and_name_reset",
         "id: 1\nretry: 5\nevent: a\n\ndata: q\n\n",
         {SseEvent{std::nullopt, u"q"_s}}},
        {"malformed_byte_keeps_earlier_events",
         "event: delta\ndata: a\n\nevent: delta\ndata: b\xFF"
         "c\n\nevent: done\ndata: d\n\n",
         {named(u"delta"_s, u"a"_s)},
         true},
        {"response_ends_inside_a_sequence",
         "event: delta\ndata: a\n\ndata: \xF0\x9F",
         {named(u"delta"_s, u"a"_s)},
         true},
    };
    return cases;
}

/// Every way worth trying to cut `size` bytes: whole, at each single offset,
/// byte by byte, at each pair of offsets (up to `pairsUpTo` bytes) and `rounds`
/// seeded random chunkings of 1 to 7 bytes.
inline std::vector<std::vector<qsizetype>> chunkingsOf(qsizetype size, std::mt19937 &random,
                                                       int rounds = 50, qsizetype pairsUpTo = -1)
{
    // Starts with one empty list of cuts, which is the whole stream in a single chunk.
    std::vector<std::vector<qsizetype>> chunkings{{}};
    std::vector<qsizetype> everyByte;
    for (qsizetype i = 1; i < size; ++i) {
        chunkings.push_back({i});
        everyByte.push_back(i);
    }
    chunkings.push_back(everyByte);
    // A negative limit, the default, means no limit. The number of pairs grows with the square of
    // the size: 100 bytes have 99 inner offsets and 4851 pairs.
    if (pairsUpTo < 0 || size <= pairsUpTo) {
        for (qsizetype i = 1; i < size; ++i)
            for (qsizetype j = i + 1; j < size; ++j)
                chunkings.push_back({i, j});
    }
    // The caller's generator moves on with each draw, so adding or reordering cases changes the
    // cuts later ones get.
    for (int round = 0; round < rounds; ++round) {
        std::vector<qsizetype> cuts;
        for (qsizetype at = 0;;) {
            // The remainder is 0 to 6, so a step is 1 to 7 and no chunk is empty. For 10 bytes,
            // steps of 4, 5 and 3 reach 4, 9 and 12; 12 is past the end, leaving cuts {4, 9}.
            at += 1 + qsizetype(random() % 7);
            if (at >= size)
                break;
            cuts.push_back(at);
        }
        chunkings.push_back(cuts);
    }
    return chunkings;
}

} // namespace tavrin::test::sse
