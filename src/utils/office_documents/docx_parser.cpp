/*
 * Turns the bytes of a word-processing document into a flat list of preview blocks. parseDocxBytes
 * opens the package, loads the main part and hands both to a DocxParser, which walks the direct
 * children of the body in order. A paragraph gives one text block followed by its pictures, and a
 * table gives one block. The relationship and numbering tables are read when first needed and then
 * kept for later lookups. An OoxmlError thrown on the way ends the parse and comes back as a
 * failed Result.
 */
#include "utils/office_documents/docx_parser.h"

#include "core/logging/dev_log.h"
#include "utils/office_documents/office_logging.h"
#include "utils/office_documents/ooxml_xml.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kDocxMainPart = u"word/document.xml"_s;

// The element names of the main part, looked up once.
struct DocxNames {
    // The ids belong to the OoxmlXml they were looked up in; another part needs its own lookup, as
    // readNumbering does.
    explicit DocxNames(const OoxmlXml &x)
        : body(x.nameId(u"body"))
        , p(x.nameId(u"p"))
        , tbl(x.nameId(u"tbl"))
        , tr(x.nameId(u"tr"))
        , tc(x.nameId(u"tc"))
        , r(x.nameId(u"r"))
        , t(x.nameId(u"t"))
        , br(x.nameId(u"br"))
        , cr(x.nameId(u"cr"))
        , tab(x.nameId(u"tab"))
        , rPr(x.nameId(u"rPr"))
        , pPr(x.nameId(u"pPr"))
        , b(x.nameId(u"b"))
        , i(x.nameId(u"i"))
        , u(x.nameId(u"u"))
        , strike(x.nameId(u"strike"))
        , hyperlink(x.nameId(u"hyperlink"))
        , pStyle(x.nameId(u"pStyle"))
        , numPr(x.nameId(u"numPr"))
        , numId(x.nameId(u"numId"))
        , ilvl(x.nameId(u"ilvl"))
        , blip(x.nameId(u"blip"))
        , imagedata(x.nameId(u"imagedata"))
    {
    }
    int body, p, tbl, tr, tc, r, t, br, cr, tab, rPr, pPr, b, i, u, strike, hyperlink, pStyle,
        numPr, numId, ilvl, blip, imagedata;
};

class DocxParser {
public:
    DocxParser(OoxmlPackage &package, const OoxmlXml &xml)
        : m_package(package)
        , m_xml(xml)
        , m_n(xml)
    {
    }

    DocxDocument parse()
    {
        const int body = m_xml.firstDescendant(m_xml.root(), m_n.body);
        if (body < 0)
            throw OoxmlError{OoxmlFailure::MissingPart};
        DocxDocument doc;
        for (int child : m_xml.children(body)) {
            // The cap is tested before each child and not per block, so a last paragraph with
            // several pictures can carry the list past it.
            if (doc.blocks.size() >= kDocxMaxBlocks) {
                doc.truncated = true;
                devLog(lcOfficeDocuments(), u"DocxParser",
                       u"Document exceeded %1 blocks; the rest was dropped"_s.arg(kDocxMaxBlocks));
                break;
            }
            if (m_xml.name(child) == m_n.p)
                addParagraph(child, doc.blocks);
            else if (m_xml.name(child) == m_n.tbl)
                addTable(child, doc.blocks);
        }
        return doc;
    }

private:
    // Text comes first and pictures after it, wherever they stood in the paragraph; a paragraph
    // without text still yields its pictures. Numbering is tried before the style, so a numbered
    // heading becomes a list item.
    void addParagraph(int p, QList<DocxBlock> &blocks)
    {
        QList<DocxRun> runs = runsOf(p);
        if (!runs.isEmpty()) {
            // This may be negative when there is no pPr. listLevel and headingLevel pass it on to
            // firstChild, and rely on a negative answer for such a parent.
            const int props = m_xml.firstChild(p, m_n.pPr);
            if (std::optional<std::pair<int, bool>> list = listLevel(props))
                blocks.append(DocxListItem{std::move(runs), list->first, list->second});
            else
                blocks.append(DocxParagraph{std::move(runs), headingLevel(props)});
        }
        addPictures(p, blocks);
    }

    QList<DocxRun> runsOf(int p)
    {
        QList<DocxRun> runs;
        // Runs are sought at any depth because a hyperlink wraps its runs; direct children alone
        // would lose the link text.
        for (int r : m_xml.descendants(p, m_n.r)) {
            QString text = runText(r);
            if (text.isEmpty())
                continue;
            DocxRun run;
            run.text = std::move(text);
            const int props = m_xml.firstChild(r, m_n.rPr);
            if (props >= 0) {
                run.bold = toggleOn(m_xml.firstChild(props, m_n.b));
                run.italic = toggleOn(m_xml.firstChild(props, m_n.i));
                run.strike = toggleOn(m_xml.firstChild(props, m_n.strike));
                const int u = m_xml.firstChild(props, m_n.u);
                // A u element without val counts as underlined, since an empty optional differs
                // from "none".
                run.underline = u >= 0 && m_xml.attribute(u, u"val") != u"none"_s;
            }
            run.link = linkOf(r);
            runs.append(std::move(run));
        }
        return runs;
    }

    QString runText(int r) const
    {
        QString text;
        for (int child : m_xml.children(r)) {
            const int name = m_xml.name(child);
            if (name == m_n.t)
                text += m_xml.innerText(child);
            else if (name == m_n.br || name == m_n.cr)
                text += u'\n';
            else if (name == m_n.tab)
                text += u'\t';
        }
        return text;
    }

    // The element's mere presence switches the format on; only a val of "0", "false" or "off"
    // switches it off again.
    bool toggleOn(int element) const
    {
        if (element < 0)
            return false;
        const std::optional<QString> val = m_xml.attribute(element, u"val");
        return !val || (*val != u"0"_s && *val != u"false"_s && *val != u"off"_s);
    }

    // Climbs from the run to the nearest enclosing hyperlink. A link without a relationship id, or
    // one whose relationship is unknown or not external, leaves the run as plain text.
    std::optional<QString> linkOf(int r)
    {
        int node = m_xml.parent(r);
        while (node >= 0 && m_xml.name(node) != m_n.hyperlink)
            node = m_xml.parent(node);
        if (node < 0)
            return std::nullopt;
        const std::optional<QString> id = m_xml.attribute(node, u"id");
        if (!id)
            return std::nullopt;
        const auto &rels = relationships();
        auto it = rels.constFind(*id);
        if (it == rels.constEnd() || !it->external)
            return std::nullopt;
        return it->target;
    }

    int headingLevel(int props) const
    {
        static const QRegularExpression heading(u"^heading[\\s\\-_]*([1-9])$"_s,
                                                QRegularExpression::CaseInsensitiveOption);
        const int style = m_xml.firstChild(props, m_n.pStyle);
        if (style < 0)
            return 0;
        const std::optional<QString> val = m_xml.attribute(style, u"val");
        if (!val)
            return 0;
        const QRegularExpressionMatch match = heading.match(val->trimmed());
        if (!match.hasMatch())
            return 0;
        // "Heading 3" and "heading-3" both give 3. Styles 7 to 9 match the pattern but fall back
        // to 0, as DocxParagraph allows only 1 to 6.
        const int level = match.captured(1).toInt();
        return level <= 6 ? level : 0;
    }

    std::optional<std::pair<int, bool>> listLevel(int props)
    {
        const int numPr = m_xml.firstChild(props, m_n.numPr);
        const int numId = m_xml.firstChild(numPr, m_n.numId);
        if (numId < 0)
            return std::nullopt;
        const std::optional<QString> id = m_xml.attribute(numId, u"val");
        if (!id)
            return std::nullopt;
        int level = 0;
        const int ilvl = m_xml.firstChild(numPr, m_n.ilvl);
        if (ilvl >= 0) {
            bool ok = false;
            const int value = m_xml.attribute(ilvl, u"val").value_or(QString()).toInt(&ok);
            // A missing or unreadable ilvl leaves the item at the top level instead of dropping it
            // from the list.
            level = ok ? value : 0;
        }
        // The key joins list id and level, as in "3:1". A pair that the numbering table lacks
        // gives false, so the item shows as unordered.
        const bool ordered = orderedByListLevel().value(*id + u':' + QString::number(level));
        return std::make_pair(level, ordered);
    }

    // Rows without cells are dropped and shorter rows are padded to the widest: rows of 2 and 3
    // cells both end with 3. This keeps the equal-width promise of DocxTable.
    void addTable(int tbl, QList<DocxBlock> &blocks)
    {
        DocxTable table;
        qsizetype columns = 0;
        for (int tr : m_xml.children(tbl, m_n.tr)) {
            DocxTableRow row;
            for (int tc : m_xml.children(tr, m_n.tc))
                row.cells.append(DocxTableCell{cellRuns(tc)});
            if (row.cells.isEmpty())
                continue;
            columns = std::max(columns, row.cells.size());
            table.rows.append(std::move(row));
        }
        if (table.rows.isEmpty() || columns == 0)
            return;
        for (DocxTableRow &row : table.rows) {
            while (row.cells.size() < columns)
                row.cells.append(DocxTableCell{});
        }
        blocks.append(std::move(table));
    }

    // Reads only the paragraphs directly in the cell, so a table nested in it adds nothing.
    QList<DocxRun> cellRuns(int tc)
    {
        QList<DocxRun> runs;
        for (int p : m_xml.children(tc, m_n.p)) {
            QList<DocxRun> paragraph = runsOf(p);
            if (paragraph.isEmpty())
                continue;
            // The separator goes in only between paragraphs that have text, so a cell never starts
            // or ends with an added line break.
            if (!runs.isEmpty())
                runs.append(DocxRun{u"\n"_s, false, false, false, false, std::nullopt});
            runs.append(std::move(paragraph));
        }
        return runs;
    }

    void addPictures(int p, QList<DocxBlock> &blocks)
    {
        // Relies on the descendants of a node being numbered right after it, up to subtreeEnd.
        for (int node = p + 1; node < m_xml.subtreeEnd(p); ++node) {
            const int name = m_xml.name(node);
            std::optional<QString> id;
            // The test for a non-negative name keeps a node with a negative name from matching an
            // id that is negative as well.
            if (name == m_n.blip && name >= 0)
                id = m_xml.attribute(node, u"embed");
            else if (name == m_n.imagedata && name >= 0)
                id = m_xml.attribute(node, u"id");
            if (!id)
                continue;
            const auto &rels = relationships();
            auto it = rels.constFind(*id);
            // An external target lies outside the package, so there is no part to read.
            if (it == rels.constEnd() || it->external)
                continue;
            std::optional<QByteArray> bytes = m_package.partAsBytes(it->target);
            if (bytes && !bytes->isEmpty())
                blocks.append(DocxImage{std::move(*bytes)});
        }
    }

    const QHash<QString, OoxmlRelationship> &relationships()
    {
        if (!m_relationships)
            m_relationships = m_package.relationships(kDocxMainPart);
        return *m_relationships;
    }

    const QHash<QString, bool> &orderedByListLevel()
    {
        if (!m_ordered)
            m_ordered = readNumbering();
        return *m_ordered;
    }

    // Joins two tables: abstractNum holds the format of each level, and num points a list id at
    // one of them. If abstractNum 5 has "decimal" at level 0, formats holds "5:0" as true; a num 2
    // that refers to 5 then yields "2:0" as true. Without a numbering part the result is empty.
    QHash<QString, bool> readNumbering()
    {
        QHash<QString, bool> result;
        std::optional<OoxmlXml> x = m_package.partAsXml(u"word/numbering.xml"_s);
        if (!x)
            return result;
        const int abstractNum = x->nameId(u"abstractNum");
        const int lvl = x->nameId(u"lvl");
        const int numFmt = x->nameId(u"numFmt");
        const int num = x->nameId(u"num");
        const int abstractNumId = x->nameId(u"abstractNumId");
        // Keys in the order they were first made, as later copies replace earlier ones.
        QList<std::pair<QString, bool>> formats;
        QHash<QString, qsizetype> formatIndex;
        for (int a : x->descendants(x->root(), abstractNum)) {
            const std::optional<QString> aid = x->attribute(a, u"abstractNumId");
            if (!aid)
                continue;
            for (int level : x->children(a, lvl)) {
                const QString key = *aid + u':' + x->attribute(level, u"ilvl").value_or(u"0"_s);
                const int fmt = x->firstChild(level, numFmt);
                const std::optional<QString> val =
                    fmt >= 0 ? x->attribute(fmt, u"val") : std::nullopt;
                // A level without a number format counts as unordered, like "bullet" and "none".
                const bool ordered = val && *val != u"bullet"_s && *val != u"none"_s;
                auto found = formatIndex.constFind(key);
                if (found != formatIndex.constEnd()) {
                    formats[*found].second = ordered;
                } else {
                    formatIndex.insert(key, formats.size());
                    formats.append({key, ordered});
                }
            }
        }
        for (int n : x->descendants(x->root(), num)) {
            const std::optional<QString> nid = x->attribute(n, u"numId");
            const int ref = x->firstChild(n, abstractNumId);
            if (!nid || ref < 0)
                continue;
            const std::optional<QString> aid = x->attribute(ref, u"val");
            if (!aid)
                continue;
            for (const auto &[key, ordered] : std::as_const(formats)) {
                // The whole id before the colon is compared, so "1" does not match "12:0"; mid
                // keeps the colon for the new key.
                const qsizetype colon = key.indexOf(u':');
                if (QStringView(key).left(colon) == *aid)
                    result.insert(*nid + key.mid(colon), ordered);
            }
        }
        return result;
    }

    // Both references must outlive the parser.
    OoxmlPackage &m_package;
    const OoxmlXml &m_xml;
    DocxNames m_n;
    std::optional<QHash<QString, OoxmlRelationship>> m_relationships;
    std::optional<QHash<QString, bool>> m_ordered;
};

} // namespace

// Running out of memory is reported as a document that is too large; other exception types pass
// through to the caller.
Result<DocxDocument> parseDocxBytes(QByteArray bytes, OoxmlLimits limits)
{
    try {
        std::unique_ptr<OoxmlPackage> package = OoxmlPackage::open(std::move(bytes), limits);
        const OoxmlXml xml = package->requireXml(kDocxMainPart);
        DocxParser parser(*package, xml);
        return Result<DocxDocument>::success(parser.parse());
    } catch (const OoxmlError &error) {
        return Result<DocxDocument>::failure(ooxmlFailure(error.kind));
    } catch (const std::bad_alloc &) {
        return Result<DocxDocument>::failure(ooxmlFailure(OoxmlFailure::TooLarge));
    }
}

} // namespace tavrin
