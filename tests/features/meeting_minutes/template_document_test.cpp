/*
 * Tests the path from Markdown to the drawn template document. The parser's blocks go through
 * TemplateWalk, which maps them onto house-style blocks, and TemplateDocumentView lays those out
 * and paints them. The walk is compared as text through the dump() overloads, first on whole
 * inputs and then on one that grows character by character, where reused blocks must equal a fresh
 * walk. Further tests cover the view's incremental work and layout in a scroll area, the small
 * text and column helpers, the development seed data, and rendered pictures in both themes.
 */
#include "features/meeting_minutes/presentation/templates/template_blocks.h"
#include "features/meeting_minutes/presentation/templates/template_document_view.h"
#include "features/meeting_minutes/presentation/templates/template_walker.h"

#include "fake_service/meeting_minute_routes.h"
#include "features/meeting_minutes/domain/meeting_minute.h"
#include "features/meeting_minutes/domain/meeting_minute_template.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/qt_printers.h"
#include "support/render_output.h"
#include "utils/markdown/markdown_document.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using Kind = TemplateBlock::Kind;

// Runs as text: a label as *label* (with {pros}, {cons} or {risks} for its
// colour), italics as _x_, a link as <x>, a line feed as "/".
QString dump(const TemplateText &text)
{
    QString out;
    for (const TemplateRun &run : text) {
        QString piece = run.text;
        piece.replace(u'\n', u'/');
        switch (run.style) {
        case TemplateRun::Style::Value: out += piece; break;
        case TemplateRun::Style::Label: {
            static const char *const kAccents[] = {"", "{pros}", "{cons}", "{risks}"};
            // Indexed by the accent's integer value, so the order here must follow the enum:
            // default, pros, cons, risks. A new accent needs an entry, or this reads past the end
            // of the array.
            out += u'*' + piece + u'*' + QString::fromLatin1(kAccents[int(run.accent)]);
            break;
        }
        case TemplateRun::Style::Italic: out += u'_' + piece + u'_'; break;
        case TemplateRun::Style::Link: out += u'<' + piece + u'>'; break;
        }
    }
    return out;
}

// The separator can be changed because a group card nests two levels: its rows pass a plus sign,
// so that lines within a row differ from the bars between rows.
QString dump(const QList<TemplateText> &lines, QStringView separator = u" | ")
{
    QStringList parts;
    for (const TemplateText &line : lines)
        parts << dump(line);
    return parts.join(separator);
}

// Declared ahead because the list overload below calls it before its definition.
QString dump(const TemplateBlock &block);

QString slashed(QString text)
{
    // The text is taken by value, so replacing changes this copy and not the block's own string.
    return text.replace(u'\n', u'/');
}

QString dump(const QList<TemplateBlock> &blocks)
{
    QStringList lines;
    for (const TemplateBlock &block : blocks)
        lines << dump(block);
    // One line per block, so a failed comparison shows which block differs.
    return lines.join(u'\n');
}

QString dump(const TemplateBlock &block)
{
    switch (block.kind) {
    case Kind::Eyebrow: return u"eyebrow "_s + block.text;
    case Kind::Title: return u"title "_s + block.text;
    // The brackets are printed even without a number, so a heading whose number was not recognised
    // shows up as [].
    case Kind::SectionHeading:
        return u"section ["_s + block.number + u"] "_s + block.text +
               (block.note ? u" "_s + *block.note : QString());
    case Kind::SubPanel: {
        QStringList children;
        for (const TemplateBlock &child : block.children)
            children << dump(child);
        // Children stay on the panel's own line, between braces, which tells them apart from
        // blocks that follow the panel. A panel without children leaves two spaces between the
        // braces.
        return u"panel "_s + block.text + u" { "_s + children.join(u"; "_s) + u" }"_s;
    }
    case Kind::SectionRule: return u"rule"_s;
    case Kind::Callout: return u"callout "_s + dump(block.lines);
    case Kind::SignOff: return slashed(u"signoff "_s + block.plainLines.join(u" | "));
    case Kind::FieldCard: return u"fields "_s + dump(block.lines);
    case Kind::GroupCard: {
        QStringList rows;
        for (const QList<TemplateText> &row : block.rows)
            rows << dump(row, u" + ");
        // For example, a card with two topics, the first with one detail, reads: group *Topic* one
        // + first detail | *Second* two.
        return u"group "_s + rows.join(u" | ");
    }
    case Kind::Table: {
        QStringList rows{block.table.header.join(u',')};
        for (const QStringList &row : block.table.rows)
            rows << row.join(u',');
        // Rows are joined by a slash with spaces around it, and a line feed inside a cell becomes
        // a bare slash, so Later/by a month is one cell and not two rows.
        return slashed(u"table "_s + rows.join(u" / "));
    }
    case Kind::Footnote: return u"footnote "_s + block.text;
    case Kind::BulletList: return u"bullets "_s + dump(block.lines);
    case Kind::Paragraph: return u"p "_s + dump(block.lines);
    case Kind::PlainText: return slashed(u"plain "_s + block.text);
    }
    // Reached only by a kind the switch does not list. With no default case, a compiler that warns
    // about unhandled enumerators will point out a newly added kind.
    return {};
}

QList<TemplateBlock> walk(const QString &text)
{
    // Parses with the real Markdown parser, so the expected texts depend on its block structure as
    // well as on the walk's own rules.
    return TemplateWalk::walk(markdown::parseMarkdown(text).blocks).blocks();
}

// A summary in the house style, as the service's templates write it.
const QString kHouseStyleSummary = uR"(###### MEETING SUMMARY
# Quarterly Planning Review

**Meeting Goal:** Agree the roadmap for the next quarter &amp; name the owners.

## 1. Key Decisions (confirmed)

**Budget:** Approved at 120k &middot; reviewed monthly

**Owner:** Finance team

The remaining points stay open.

## 2. Discussion

### A. Scope
**Option/Proposal** Ship the calendar first

It keeps the release small.

**Option/Proposal** Ship everything together

#### Trade-offs
- One release to test
- [x] *Longer* wait for [users](https://example.test)

### B. Risks

| No. | Pros | Cons | Risks |
|---|---|---|---|
| 1 | Faster | Less polish | [Owner to confirm] |
| 2 | One launch | Later<br>by a month | Scope creep |

---

**Key Note By:** Aye Chan
Project lead

Recorded for the leadership team

> Generated from the meeting's notes [ … ] review before sharing.
)"_s;

struct WalkCase {
    const char *name;
    QString markdown;
    // The dump() form of the whole result: blocks in document order, one to a line, with accents
    // and run styles marked.
    QString expected;
};

class TemplateWalkGolden : public ::testing::TestWithParam<WalkCase> {};

TEST_P(TemplateWalkGolden, MapsTheTextOntoHouseStyleBlocks)
{
    // The comparison is exact, so a changed rule in the walk or a changed mark in dump() both show
    // here; a change to dump() has to be carried into every expected text.
    EXPECT_EQ(dump(walk(GetParam().markdown)), GetParam().expected);
}

// The small cases each pin a rule. A label ending in Goal: makes a call-out, but joins the group
// when a group card is already open. Bold paragraphs become field cards only directly under Key
// Decisions; elsewhere a label without a colon opens a group. A heading number is read with or
// without a space after its dot, though not in Burmese digits. Entities are decoded in paragraphs
// and section titles but stay as written in eyebrows, tables and footnotes. Table rows are padded
// or cut to the header's width: 1 becomes 1,, under three columns.
INSTANTIATE_TEST_SUITE_P(
    Texts, TemplateWalkGolden,
    ::testing::Values(
        WalkCase{
            "house_style_summary", kHouseStyleSummary,
            u"eyebrow MEETING SUMMARY\n"
            "title Quarterly Planning Review\n"
            "callout *Meeting Goal:* Agree the roadmap for the next quarter & name the owners.\n"
            "section [1] Key Decisions (confirmed)\n"
            "fields *Budget:* Approved at 120k · reviewed monthly | *Owner:* Finance team\n"
            "p The remaining points stay open.\n"
            "section [2] Discussion\n"
            "panel A. Scope { group *Option/Proposal* Ship the calendar first + It keeps the "
            "release small.; "
            "group *Option/Proposal* Ship everything together; plain Trade-offs; "
            "bullets One release to test | _Longer_ wait for <users> }\n"
            "panel B. Risks { table No.,Pros,Cons,Risks / 1,Faster,Less polish,[Owner to confirm] "
            "/ "
            "2,One launch,Later/by a month,Scope creep }\n"
            "rule\n"
            "signoff Aye Chan | Project lead | Recorded for the leadership team\n"
            "footnote Generated from the meeting's notes [ … ] review before sharing."_s},
        WalkCase{"section_headings",
                 u"## 1. Key Decisions (note)\n\n## 12.Overview\n\n## Summary (draft) \n\n## ၁. "
                 u"Burmese digits\n\n"
                 "## Notes (a) (b)\n\n## Tom &amp; Jerry &middot; plan"_s,
                 u"section [1] Key Decisions (note)\n"
                 "section [12] Overview\n"
                 "section [] Summary (draft)\n"
                 "section [] ၁. Burmese digits\n"
                 "section [] Notes (a) (b)\n"
                 "section [] Tom & Jerry · plan"_s},
        WalkCase{"panels_end_at_h3_h2_or_rule",
                 u"### A. First\ninside\n\n#### Detail\n\nstill inside\n\n### b. "
                 u"second\n\nmore\n\n## 3. Next\n\n"
                 "after\n\n### C.Third\n\n---\n\nafter rule"_s,
                 u"panel A. First { p inside; plain Detail; p still inside }\n"
                 "panel b. second { p more }\n"
                 "section [3] Next\n"
                 "p after\n"
                 "panel C.Third {  }\n"
                 "rule\n"
                 "p after rule"_s},
        WalkCase{
            "decision_card_ends_at_first_plain_paragraph",
            u"## Key Decisions\n\n**One** first\n\n**Two:** second\n\nplain ends it\n\n**Three** again"_s,
            u"section [] Key Decisions\n"
            "fields *One* first | *Two:* second\n"
            "p plain ends it\n"
            "fields *Three* again"_s},
        WalkCase{
            "decisions_only_directly_under_their_section",
            u"## Key Decisions\n\n### A. Panel\n\n**Inside** a panel\n\n## Other\n\n**Label:** outside"_s,
            u"section [] Key Decisions\n"
            "panel A. Panel { group *Inside* a panel }\n"
            "section [] Other\n"
            "p *Label:* outside"_s},
        WalkCase{
            "group_cards",
            u"**Topic** one\n\nfirst detail\n\n**Second** two\n\n**Label:** joins the group\n\n- list ends it"_s,
            u"group *Topic* one + first detail | *Second* two + *Label:* joins the group\n"
            "bullets list ends it"_s},
        WalkCase{
            "goal_callouts_and_labels",
            u"**Goal:** ship\n\n**Weekly Goal:** also a call-out\n\n"
            "Before **Risks:** colour inside a paragraph\n\n**Goal** without colon\n\n**Goal:** joins the group"_s,
            u"callout *Goal:* ship\n"
            "callout *Weekly Goal:* also a call-out\n"
            "p Before *Risks:*{risks} colour inside a paragraph\n"
            "group *Goal* without colon + *Goal:* joins the group"_s},
        WalkCase{"sign_off_lines",
                 u"**Key Note By:**\n\nAye\n\nBo  \nsecond line\n\n- not a paragraph"_s,
                 u"signoff Aye | Bo/second line\n"
                 "bullets not a paragraph"_s},
        WalkCase{"muted_fallbacks",
                 u"1. first\n2. second\n\n```js\ncode();\n```\n\n<div>html</div>\n\n##### Small"_s,
                 u"plain first/second\n"
                 "plain code();\n"
                 "plain <div>html</div>\n"
                 "plain Small"_s},
        WalkCase{"entities_only_where_unescaped",
                 u"A &amp; B &middot; C &lt; D\n\n###### R&amp;D\n\n| a &amp; b |\n|---|\n| c "
                 u"&middot; d |\n\n"
                 "> e &amp; f"_s,
                 u"p A & B · C &lt; D\n"
                 "eyebrow R&amp;D\n"
                 "table a &amp; b / c &middot; d\n"
                 "footnote e &amp; f"_s},
        WalkCase{
            "tables_padded_and_cut",
            u"| No | Pros | pros |\n|---|---|---|\n| 1 |\n| 2 | a | b | extra |\n| [] | [x | y] |"_s,
            u"table No,Pros,pros / 1,, / 2,a,b / [],[x,y]"_s},
        WalkCase{"fence_around_whole_text_is_parsed_by_the_view",
                 u"```markdown\n## 1. Inside\n```"_s, u"plain ## 1. Inside"_s},
        WalkCase{"no_house_style", u"Just a note.\n\nAnother *plain* paragraph\nwith two lines."_s,
                 u"p Just a note.\n"
                 "p Another _plain_ paragraph/with two lines."_s}),
    test::CaseName{});

// A summary that streams in is walked again only from its changed block and
// always reads as the whole text walked afresh.
TEST(TemplateRewalk, AGrowingTextKeepsItsFinishedBlocks)
{
    markdown::MarkdownDocument document;
    QString shown;
    TemplateWalk walked;
    qsizetype keptSome = 0;
    for (qsizetype length = 1; length <= kHouseStyleSummary.size(); ++length) {
        // Every prefix is tried, so many steps end inside unfinished markup, such as an open label
        // or half a table row, and a block may change its kind with the next character.
        const QString next = kHouseStyleSummary.first(length);
        markdown::MarkdownDocument parsed = markdown::reparseMarkdown(document, shown, next);
        qsizetype from = 0;
        // Needs the previous parse beside the new one to find the first block that differs, so
        // document is replaced only after this call. The start of the rewalk comes back through
        // from.
        walked = walked.rewalk(parsed.blocks,
                               markdown::firstChangedBlock(document.blocks, parsed.blocks), &from);
        document = std::move(parsed);
        shown = next;
        // The fresh walk shares nothing with the incremental one, so a block wrongly kept from an
        // earlier step cannot hide in both.
        const TemplateWalk fresh = TemplateWalk::walk(markdown::parseMarkdown(next).blocks);
        ASSERT_EQ(dump(walked.blocks()), dump(fresh.blocks()))
            << "after " << length << " characters";
        // Blocks that read alike are not enough: the sources kept beside them have to match a
        // fresh walk as well.
        ASSERT_EQ(walked.sources(), fresh.sources()) << "after " << length << " characters";
        keptSome = std::max(keptSome, from);
    }
    // Without this bound, a rewalk that started from the first block each time would pass the
    // comparisons above and save no work.
    EXPECT_GE(keptSome, 8);
}

TEST(TemplateDocumentViewText, StripsAWholeTextFenceAndKeepsFinishedBlocksWhileStreaming)
{
    TemplateDocumentView view;
    view.resize(720, 400);
    // The view takes off a fence around the whole text before parsing. The walk alone would give a
    // single plain block for the same text, as the golden case for it shows.
    view.setMarkdown(u"```markdown\n## 1. Inside\n\n**Goal:** x\n```"_s);
    EXPECT_EQ(dump(view.blocks()), u"section [1] Inside\ncallout *Goal:* x"_s);

    view.setMarkdown(u"# Title\n\nFirst paragraph.\n\n## 2. Next"_s);
    view.setMarkdown(u"# Title\n\nFirst paragraph.\n\n## 2. Next\n\nMore text"_s);
    // The title and the first paragraph are kept. The heading was the last block of the shorter
    // text and is not among the kept ones, although its own text did not change.
    EXPECT_EQ(view.keptBlocks(), 2);
    EXPECT_EQ(dump(view.blocks()),
              u"title Title\np First paragraph.\nsection [2] Next\np More text"_s);

    // A resize lays the same blocks out again: taller when narrower.
    const int wide = view.heightForWidth(720);
    EXPECT_GT(view.heightForWidth(60), wide);
    // Going back to the first width must give the first height again, so nothing of the narrow
    // layout may linger.
    EXPECT_EQ(view.heightForWidth(720), wide);
    // The same text again is not parsed again.
    const int parses = view.parseCount();
    view.setMarkdown(view.markdown());
    EXPECT_EQ(view.parseCount(), parses);
}

// A long text is estimated until it is drawn; its scroll area then settles
// on the height it has at the width it is drawn at, at every width.
TEST(TemplateDocumentViewText, ALongTextInAScrollAreaSettlesOnItsLaidOutHeight)
{
    QString text;
    // Adds numbered sections until the text passes 40000 characters, long enough that the view
    // does not lay it out in one go.
    for (int section = 1; text.size() < 40000; ++section)
        text += u"## %1. Section\n\n### A. Panel\n**Goal:** Keep the plan.\n\n"_s.arg(section) +
                QString(u"The team went through the figures and agreed on the next steps. "_s)
                    .repeated(6) +
                u"\n\n"_s;
    // Gives the height to expect at a width, taken from a separate view that is drawn once and
    // then run until its layout is whole. The scroll area's view is thus compared with a finished
    // layout and not with its own estimate.
    const auto laidOut = [&](int width) {
        TemplateDocumentView reference;
        reference.setMarkdown(text);
        reference.resize(width, 10);
        (void)reference.grab();
        // The rest is laid out once the width has held, a share a turn.
        for (int turn = 0; turn < 200 && !reference.isLaidOutWhole(); ++turn)
            QCoreApplication::processEvents();
        EXPECT_TRUE(reference.isLaidOutWhole()) << width;
        return reference.heightForWidth(width);
    };
    QScrollArea area;
    // The scroll area sets the view's width from its viewport, so resizing the area is what starts
    // a new layout.
    area.setWidgetResizable(true);
    auto *view = new TemplateDocumentView;
    // The scroll area takes ownership of the view here, so the test never deletes it.
    area.setWidget(view);
    area.resize(900, 600);
    area.show();
    view->setMarkdown(text);
    const int parses = view->parseCount();
    for (const int width : {900, 700}) {
        area.resize(width, 600);
        // The blocks below the first draw are laid out a share a turn.
        int turns = 0;
        // Two whole turns in a row are required, because the turn that finishes the layout can
        // still leave a height change to be taken up. Any turn that finds it unfinished starts the
        // count again.
        for (int settled = 0; settled < 2 && turns < 200; ++turns) {
            QCoreApplication::processEvents();
            // Paints at once rather than when the event loop gets to it, so each turn includes a
            // draw.
            area.repaint();
            // Delivers the layout requests posted during this turn now, so the scroll area takes
            // up the view's new height before the next one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            settled = view->isLaidOutWhole() ? settled + 1 : 0;
        }
        // A layout done in one go would leave the loop after the two settled turns, so more than
        // three turns show that the work was spread out.
        EXPECT_GT(turns, 3) << "laid out in one go at " << width;
        // Uses the view's own width, because the frame and the scroll bar take a part of the
        // area's.
        EXPECT_EQ(view->height(), laidOut(view->width())) << width;
        // The scroll range has to follow the settled height: what does not fit the viewport is
        // exactly what can be scrolled.
        EXPECT_EQ(area.verticalScrollBar()->maximum(), view->height() - area.viewport()->height());
    }
    // Laid out again at each width, never parsed again.
    EXPECT_EQ(view->parseCount(), parses);
}

TEST(TemplatePieces, PanelTitlesFootnotesAndPlaceholders)
{
    // A panel letter is one capital followed by a dot, with or without a space after it. With a
    // small letter or a digit the whole text stays the title and the letter is empty.
    EXPECT_EQ(templatePanelTitle(u" B. Scope "), (TemplatePanelTitle{u"B"_s, u"Scope"_s}));
    EXPECT_EQ(templatePanelTitle(u"C.Scope"), (TemplatePanelTitle{u"C"_s, u"Scope"_s}));
    EXPECT_EQ(templatePanelTitle(u"b. scope"), (TemplatePanelTitle{QString(), u"b. scope"_s}));
    EXPECT_EQ(templatePanelTitle(u"1. Scope"), (TemplatePanelTitle{QString(), u"1. Scope"_s}));

    // Splits at the first marker only, so the second one stays in the last part. The marker is the
    // single ellipsis character: three dots, as in the next check, split nothing and leave the
    // whole text in the first part.
    EXPECT_EQ(templateFootnoteParts(u"a [ … ] b [ … ] c"_s),
              (TemplateFootnoteParts{u"a "_s, u"[ … ]"_s, u" b [ … ] c"_s}));
    EXPECT_EQ(templateFootnoteParts(u"a [ ... ] b"_s),
              (TemplateFootnoteParts{u"a [ ... ] b"_s, {}, {}}));

    EXPECT_TRUE(isTemplatePlaceholder(u"[Owner]"));
    // Brackets at both ends are enough; nothing has to stand between them.
    EXPECT_TRUE(isTemplatePlaceholder(u"[]"));
    EXPECT_FALSE(isTemplatePlaceholder(u"[Owner"));
    EXPECT_FALSE(isTemplatePlaceholder(u"Owner]"));
    EXPECT_FALSE(isTemplatePlaceholder(u""));

    // Labels are matched with their colon and column headings without it. Column headings ignore
    // outer spaces but not case, so pros and Cons: both get the default accent.
    EXPECT_EQ(templateLabelAccent(u"Risks:"), TemplateAccent::Risks);
    EXPECT_EQ(templateColumnAccent(u" Pros "), TemplateAccent::Pros);
    EXPECT_EQ(templateColumnAccent(u"pros"), TemplateAccent::Default);
    EXPECT_EQ(templateColumnAccent(u"Cons:"), TemplateAccent::Default);
}

TEST(TemplatePieces, ANumberColumnIsAsWideAsItsWidestCellAndTheRestShare)
{
    // Stands in for font metrics with round numbers: 10 for each character plus 16, whatever the
    // flag says. No. measures 46 and 12 measures 36.
    const auto measure = [](const QString &text, bool) { return 10.0 * qreal(text.size()) + 16; };
    TemplateTableData numbered{{u"No."_s, u"Pros"_s, u"Cons"_s}, {{u"1"_s, u"a"_s}, {u"12"_s}}};
    // The number column takes its widest cell, here the heading at 46, and the others share the
    // rest: (446 - 46) / 2 = 200 each.
    EXPECT_EQ(templateTableColumns(numbered, 446, measure), (QList<qreal>{46, 200, 200}));

    TemplateTableData unnumbered{{u"No"_s, u"Pros"_s, u"Cons"_s}, {{u"1"_s}}};
    // Without its dot, No is an ordinary heading, so all three columns get 450 / 3 = 150.
    EXPECT_EQ(templateTableColumns(unnumbered, 450, measure), (QList<qreal>{150, 150, 150}));

    // The first row has two cells for three headings; asking for the missing third gives an empty
    // string and not a read out of range.
    EXPECT_EQ(numbered.cell(0, 2), QString());
    EXPECT_EQ(numbered.cell(1, 0), u"12"_s);
    // A table with a header but no rows is not drawn at all.
    EXPECT_FALSE((TemplateTableData{{u"a"_s}, {}}).isDrawn());
}

// The development service's templates show every block of the house style,
// and its plain one none.
TEST(TemplateDevSeed, TemplatesAreWrittenInTheHouseStyle)
{
    test::FakeMeetingMinuteStore store;
    // The date is fixed, so the seeded data does not depend on the day the test runs.
    test::seedDevMeetingMinutes(store, QDate(2026, 3, 3));
    QList<TemplateBlock::Kind> board;
    QList<TemplateBlock::Kind> plain;
    for (const QJsonObject &object : store.templates()) {
        const std::optional<MeetingMinuteTemplate> entry = readMeetingMinuteTemplate(object);
        ASSERT_TRUE(entry);
        // Any other template is bound to plain for a moment too, but the check below skips it
        // before a kind is added.
        QList<TemplateBlock::Kind> &kinds = entry->name == u"Board meeting" ? board : plain;
        if (entry->name != u"Board meeting" && entry->name != u"Plain notes")
            continue;
        // A std::function rather than auto, because the lambda calls itself for the children and
        // needs a name it can capture.
        std::function<void(const QList<TemplateBlock> &)> collect =
            [&](const QList<TemplateBlock> &blocks) {
                for (const TemplateBlock &block : blocks) {
                    kinds << block.kind;
                    // Children follow their parent in the list, so kinds that appear only inside a
                    // panel, such as a group card, are found as well.
                    collect(QList<TemplateBlock>(block.children.begin(), block.children.end()));
                }
            };
        collect(walk(entry->content));
    }
    for (const Kind kind : {Kind::Eyebrow, Kind::Title, Kind::Callout, Kind::SectionHeading,
                            Kind::FieldCard, Kind::SubPanel, Kind::GroupCard, Kind::Table,
                            Kind::SectionRule, Kind::SignOff, Kind::Footnote})
        EXPECT_TRUE(board.contains(kind)) << int(kind);
    EXPECT_FALSE(board.contains(Kind::PlainText));
    // Compares the whole list, so this also fails when the plain template is missing from the
    // seed.
    EXPECT_EQ(plain, (QList<TemplateBlock::Kind>{Kind::Paragraph, Kind::Paragraph}));
}

// Every summarised minute of the development service has a summary the
// renderer draws in the house style, nothing of it as a fallback.
TEST(TemplateDevSeed, SummariesAreWrittenInTheHouseStyle)
{
    test::FakeMeetingMinuteStore store;
    test::seedDevMeetingMinutes(store, QDate(2026, 3, 3));
    int summarised = 0;
    for (const QJsonObject &object : store.minutes()) {
        const std::optional<MeetingMinuteModel> model = MeetingMinuteModel::fromJson(object);
        ASSERT_TRUE(model);
        if (!model->minute.hasSummary)
            continue;
        ++summarised;
        QList<Kind> kinds;
        // Collects the top-level blocks only; unlike the templates' test above, it does not go
        // into the panels' children.
        for (const TemplateBlock &block : walk(model->minute.aiSummary))
            kinds << block.kind;
        EXPECT_TRUE(kinds.contains(Kind::SectionHeading)) << model->minute.title.toStdString();
        EXPECT_TRUE(kinds.contains(Kind::SubPanel)) << model->minute.title.toStdString();
        EXPECT_TRUE(kinds.contains(Kind::SignOff)) << model->minute.title.toStdString();
        EXPECT_FALSE(kinds.contains(Kind::PlainText)) << model->minute.title.toStdString();
    }
    // The checks above run only for minutes with a summary, so without this the test would pass on
    // a seed that had none.
    EXPECT_GT(summarised, 5);
}

struct DocumentLook {
    // Also becomes part of the picture's file name, so two looks with the same name would
    // overwrite each other's output.
    const char *name;
    ThemeMode mode;
    bool burmese;
    int width;
};

class TemplateDocumentRender : public ::testing::TestWithParam<DocumentLook> {
protected:
    void SetUp() override
    {
        // Motion is off so that the picture shows the final state and not a moment of a
        // transition. The mode is set before the test body builds the view and reads the surface
        // colour from the theme.
        themeController().setMotionEnabled(false);
        themeController().setMode(GetParam().mode);
    }
    // The theme controller is shared beyond this fixture, so a dark look must not carry over into
    // the next test.
    void TearDown() override { themeController().setMode(ThemeMode::Light); }
};

// The labels the walk looks for, such as Meeting Goal:, Key Decisions and Key Note By:, stay in
// English. The text around them is Burmese, which puts its line breaking and glyph heights to the
// test at the narrow width.
const QString kBurmeseSummary = uR"(###### အစည်းအဝေး အကျဉ်းချုပ်
# သုံးလပတ် စီမံချက် ပြန်လည်သုံးသပ်ခြင်း

**Meeting Goal:** နောက်သုံးလအတွက် လမ်းပြမြေပုံ သဘောတူရန်။

## 1. Key Decisions (အတည်ပြုပြီး)

**ဘတ်ဂျက်:** ၁၂၀ ထောင် အတည်ပြု &middot; လစဉ် ပြန်စစ်

**တာဝန်ခံ:** ငွေစာရင်းအဖွဲ့

### A. နယ်ပယ်
**Option/Proposal** ပြက္ခဒိန်ကို အရင်ထုတ်မည်

| No. | Pros | Cons |
|---|---|---|
| 1 | မြန်သည် | [အတည်ပြုရန်] |

---

**Key Note By:** အေးချမ်း
စီမံကိန်းခေါင်းဆောင်

> မှတ်စုများမှ ထုတ်ထားသည် [ … ] မျှဝေခင် စစ်ပါ။
)"_s;

TEST_P(TemplateDocumentRender, DrawsEveryBlockInTheTheme)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    auto *view = new TemplateDocumentView;
    // The document sits on a card of the surface colour wherever it is shown.
    QPalette card = view->palette();
    card.setColor(QPalette::Window, theme().scheme.surface);
    view->setPalette(card);
    view->setAutoFillBackground(true);
    view->setMarkdown(GetParam().burmese ? kBurmeseSummary : kHouseStyleSummary);
    area.setWidget(view);
    // The width is settled first, with a provisional height, because the document's height is
    // known only once it is laid out at that width.
    area.resize(GetParam().width, 900);
    area.show();
    QCoreApplication::processEvents();

    // Grows the area to the document's full height and a little more, so that one grab holds all
    // of it, without scrolling.
    area.resize(GetParam().width, view->height() + 4);
    QCoreApplication::processEvents();
    const QImage shot = area.grab().toImage();
    EXPECT_GT(view->height(), 400);
    // Text at the top (eyebrow, title) and at the end (sign-off, footnote).
    const QColor background = shot.pixelColor(shot.width() - 2, shot.height() - 2);
    // Checks the first and last 60 pixels for ink against the background. The bounds are low: they
    // tell drawn text from an empty strip and do not check particular glyphs.
    EXPECT_GT(test::inkWithin(shot, QRect(0, 0, view->width(), 60), background), 200);
    EXPECT_GT(test::inkWithin(shot, QRect(0, view->height() - 60, view->width(), 60), background),
              30);
    const QString path = test::renderOutputDir(u"meeting_minutes"_s) + u"/template_document_"_s +
                         QString::fromLatin1(GetParam().name) + u".png"_s;
    // One picture per look is written for viewing; the test itself only requires that saving
    // works.
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
}

// Each theme is drawn twice: in English at a desktop width of 760, and in Burmese at a narrow
// width of 380.
INSTANTIATE_TEST_SUITE_P(
    Looks, TemplateDocumentRender,
    ::testing::Values(DocumentLook{"light_en_desktop", ThemeMode::Light, false, 760},
                      DocumentLook{"dark_en_desktop", ThemeMode::Dark, false, 760},
                      DocumentLook{"light_my_narrow", ThemeMode::Light, true, 380},
                      DocumentLook{"dark_my_narrow", ThemeMode::Dark, true, 380}),
    test::CaseName{});

} // namespace
} // namespace tavrin
