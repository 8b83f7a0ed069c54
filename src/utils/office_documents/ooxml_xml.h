#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace tavrin {

/// A read-only XML document kept flat, in document order, for the Office
/// parsers: element names are matched by local name in any namespace,
/// attributes by local name ("any namespace") or by their exact unprefixed
/// name ("plain"). Element ids are indices; a subtree is the contiguous range
/// after its element, so "anywhere below" is a plain scan.
class OoxmlXml final {
public:
    /// None when the text is not well-formed XML.
    [[nodiscard]] static std::optional<OoxmlXml> parse(const QByteArray &bytes);

    /// The document element, -1 for none.
    [[nodiscard]] int root() const { return m_nodes.empty() ? -1 : 0; }
    /// The id of a local name, -1 when no element or attribute has it (then
    /// nothing matches it).
    [[nodiscard]] int nameId(QStringView localName) const;
    [[nodiscard]] int name(int node) const { return m_nodes[size_t(node)].name; }
    [[nodiscard]] int parent(int node) const { return m_nodes[size_t(node)].parent; }
    /// One past the last node of the subtree of `node`.
    [[nodiscard]] int subtreeEnd(int node) const { return m_nodes[size_t(node)].end; }
    [[nodiscard]] bool isElement(int node) const { return m_nodes[size_t(node)].name >= 0; }

    /// Element children in order.
    [[nodiscard]] std::vector<int> children(int node) const;
    /// Element children named `name`, in order.
    [[nodiscard]] std::vector<int> children(int node, int name) const;
    /// The first element child named `name`, -1 for none.
    [[nodiscard]] int firstChild(int node, int name) const;
    /// Every element below `node` named `name`, in document order.
    [[nodiscard]] std::vector<int> descendants(int node, int name) const;
    /// The first element below `node` named `name`, -1 for none.
    [[nodiscard]] int firstDescendant(int node, int name) const;

    [[nodiscard]] std::optional<QString> attribute(int node, QStringView localName) const;
    [[nodiscard]] std::optional<QString> plainAttribute(int node, QStringView name) const;
    /// The same by a name id (from nameId), for loops over many elements.
    [[nodiscard]] const QString *attribute(int node, int localName) const;
    [[nodiscard]] const QString *plainAttribute(int node, int name) const;
    /// Every text and CDATA node below `node`, joined, whitespace as written.
    [[nodiscard]] QString innerText(int node) const;
    /// The text of a text node (empty for elements).
    [[nodiscard]] const QString &text(int node) const;

private:
    struct Node {
        int name = -1; ///< -1 for a text node
        int parent = -1;
        int end = 0;
        int attrBegin = 0;
        int attrEnd = 0;
        int text = -1;
    };
    struct Attribute {
        int localName;
        bool prefixed;
        QString value;
    };

    int intern(QStringView name);
    int internSlow(QStringView name);

    std::vector<Node> m_nodes;
    std::vector<Attribute> m_attributes;
    std::vector<QString> m_texts;
    QHash<QString, int> m_names;
    std::vector<QString> m_nameList;
    std::array<int, 8> m_recentNames{-1, -1, -1, -1, -1, -1, -1, -1};
    int m_recentNext = 0;
};

} // namespace tavrin
