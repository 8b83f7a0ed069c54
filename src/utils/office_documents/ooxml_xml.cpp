/*
 * Reads XML into flat arrays of nodes, attributes and texts, then answers lookups by scanning
 * index ranges. Parsing replaces each element and attribute name with a small integer id, so later
 * comparisons are between integers. A node's `end` marks where its subtree stops: child searches
 * jump from one `end` to the next, and descendant searches visit every index between. Callers
 * usually get an id from nameId first and pass it on; ids and node indices belong to one document
 * and mean nothing in another.
 */
#include "utils/office_documents/ooxml_xml.h"

#include <QXmlStreamReader>

namespace tavrin {

namespace {

// text() returns a reference, so its empty result needs an object that outlives the call.
const QString kOoxmlNoText;

} // namespace

int OoxmlXml::intern(QStringView name)
{
    // A few names make up nearly every element and attribute of a part:
    // look at the ones met last before hashing a new string.
    for (int id : m_recentNames) {
        // Unused slots hold -1 and must be skipped before indexing the name list.
        if (id >= 0 && m_nameList[size_t(id)] == name)
            return id;
    }
    const int id = internSlow(name);
    // The array works as a ring: the ninth name put in overwrites the first.
    m_recentNames[m_recentNext] = id;
    m_recentNext = (m_recentNext + 1) % int(m_recentNames.size());
    return id;
}

int OoxmlXml::internSlow(QStringView name)
{
    const QString key = name.toString();
    auto it = m_names.constFind(key);
    if (it != m_names.constEnd())
        return *it;
    // The id is the map's size before the insertion, which is also the index the name gets in
    // m_nameList; the two must grow together.
    const int id = int(m_names.size());
    m_names.insert(key, id);
    m_nameList.push_back(key);
    return id;
}

int OoxmlXml::nameId(QStringView localName) const
{
    return m_names.value(localName.toString(), -1);
}

std::optional<OoxmlXml> OoxmlXml::parse(const QByteArray &bytes)
{
    OoxmlXml doc;
    QXmlStreamReader reader(bytes);
    std::vector<int> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            Node node;
            node.name = doc.intern(reader.name());
            // The innermost open element is the parent; the document element gets -1.
            node.parent = open.empty() ? -1 : open.back();
            node.attrBegin = int(doc.m_attributes.size());
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &a : attributes) {
                doc.m_attributes.push_back(
                    Attribute{doc.intern(a.name()), !a.prefix().isEmpty(), a.value().toString()});
            }
            node.attrEnd = int(doc.m_attributes.size());
            // Stores the index the node is about to get, so this has to come before the push into
            // m_nodes.
            open.push_back(int(doc.m_nodes.size()));
            doc.m_nodes.push_back(node);
            break;
        }
        case QXmlStreamReader::EndElement:
            // Everything added since the start tag lies below this element. For
            // <a><b>x</b><c/></a> the nodes are a=0, b=1, x=2, c=3 and their ends are 4, 3, 3, 4.
            doc.m_nodes[size_t(open.back())].end = int(doc.m_nodes.size());
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Text outside the document element has no parent and is not kept.
            if (!open.empty()) {
                Node node;
                node.parent = open.back();
                node.text = int(doc.m_texts.size());
                doc.m_texts.push_back(reader.text().toString());
                doc.m_nodes.push_back(node);
                // A text node is a leaf, so its end is the next index and sibling steps pass over
                // just this node.
                doc.m_nodes.back().end = int(doc.m_nodes.size());
            }
            break;
        default: break;
        }
    }
    // After an error some elements may still be open with `end` at 0, so the partial document is
    // discarded.
    if (reader.hasError() || doc.m_nodes.empty())
        return std::nullopt;
    return doc;
}

std::vector<int> OoxmlXml::children(int node) const
{
    std::vector<int> out;
    // Stepping to subtreeEnd(i) skips everything below a child and lands on its next sibling.
    for (int i = node + 1; i < subtreeEnd(node); i = subtreeEnd(i)) {
        if (isElement(i))
            out.push_back(i);
    }
    return out;
}

std::vector<int> OoxmlXml::children(int node, int wanted) const
{
    std::vector<int> out;
    // Text nodes have the name -1, so without this test an unknown name would match them.
    if (wanted < 0)
        return out;
    for (int i = node + 1; i < subtreeEnd(node); i = subtreeEnd(i)) {
        if (name(i) == wanted)
            out.push_back(i);
    }
    return out;
}

int OoxmlXml::firstChild(int node, int wanted) const
{
    // Accepting -1 as the node lets a caller pass on the result of a failed lookup unchecked.
    if (wanted < 0 || node < 0)
        return -1;
    for (int i = node + 1; i < subtreeEnd(node); i = subtreeEnd(i)) {
        if (name(i) == wanted)
            return i;
    }
    return -1;
}

std::vector<int> OoxmlXml::descendants(int node, int wanted) const
{
    std::vector<int> out;
    if (wanted < 0 || node < 0)
        return out;
    // Steps by one index, so matches nested inside other matches are found too.
    for (int i = node + 1; i < subtreeEnd(node); ++i) {
        if (name(i) == wanted)
            out.push_back(i);
    }
    return out;
}

int OoxmlXml::firstDescendant(int node, int wanted) const
{
    if (wanted < 0 || node < 0)
        return -1;
    for (int i = node + 1; i < subtreeEnd(node); ++i) {
        if (name(i) == wanted)
            return i;
    }
    return -1;
}

const QString *OoxmlXml::attribute(int node, int id) const
{
    if (id < 0)
        return nullptr;
    const Node &n = m_nodes[size_t(node)];
    // The first match wins whatever its prefix, so "id" also finds r:id. The returned pointer
    // refers to storage inside this document.
    for (int a = n.attrBegin; a < n.attrEnd; ++a) {
        if (m_attributes[size_t(a)].localName == id)
            return &m_attributes[size_t(a)].value;
    }
    return nullptr;
}

const QString *OoxmlXml::plainAttribute(int node, int id) const
{
    if (id < 0)
        return nullptr;
    const Node &n = m_nodes[size_t(node)];
    for (int a = n.attrBegin; a < n.attrEnd; ++a) {
        const Attribute &attr = m_attributes[size_t(a)];
        if (attr.localName == id && !attr.prefixed)
            return &attr.value;
    }
    return nullptr;
}

std::optional<QString> OoxmlXml::attribute(int node, QStringView localName) const
{
    const QString *value = attribute(node, nameId(localName));
    return value ? std::optional<QString>(*value) : std::nullopt;
}

std::optional<QString> OoxmlXml::plainAttribute(int node, QStringView attributeName) const
{
    const QString *value = plainAttribute(node, nameId(attributeName));
    return value ? std::optional<QString>(*value) : std::nullopt;
}

QString OoxmlXml::innerText(int node) const
{
    QString out;
    // Elements contribute nothing themselves, but the text nodes below them do, at any depth.
    for (int i = node + 1; i < subtreeEnd(node); ++i) {
        if (!isElement(i))
            out += m_texts[size_t(m_nodes[size_t(i)].text)];
    }
    return out;
}

const QString &OoxmlXml::text(int node) const
{
    const Node &n = m_nodes[size_t(node)];
    return n.text < 0 ? kOoxmlNoText : m_texts[size_t(n.text)];
}

} // namespace tavrin
