#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tavrin {

/// The kind of a JSON value as it was written: integers and fractions stay apart
/// (3 and 3.0 differ), and every value knows the bytes it came from.
enum class JsonKind : quint8 { Null, Bool, Integer, Fraction, String, Array, Object };

class JsonTree;

/// A handle to one value of a parsed JSON text. Valid while its tree lives; an
/// absent member gives an invalid node (`exists()` false), which reads as null.
class JsonNode final {
public:
    JsonNode() = default;

    [[nodiscard]] bool exists() const { return m_tree != nullptr; }
    [[nodiscard]] JsonKind kind() const;
    /// Absent or JSON null.
    [[nodiscard]] bool isNull() const { return !exists() || kind() == JsonKind::Null; }
    [[nodiscard]] bool isObject() const { return exists() && kind() == JsonKind::Object; }
    [[nodiscard]] bool isArray() const { return exists() && kind() == JsonKind::Array; }
    [[nodiscard]] bool isString() const { return exists() && kind() == JsonKind::String; }
    [[nodiscard]] bool isBool() const { return exists() && kind() == JsonKind::Bool; }
    [[nodiscard]] bool isNumber() const
    {
        return exists() && (kind() == JsonKind::Integer || kind() == JsonKind::Fraction);
    }

    /// The exact bytes of this value in the source text.
    [[nodiscard]] QByteArrayView raw() const;
    /// Decoded text of a string value (empty for any other kind).
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool boolean() const;
    /// An integer value that fits 64 bits; nullopt for anything else.
    [[nodiscard]] std::optional<qint64> integer() const;
    /// Any number as a double (nullopt for other kinds).
    [[nodiscard]] std::optional<double> number() const;
    /// The text form of a scalar: a string's text, a number as written,
    /// true/false; nullopt for null, objects and arrays.
    [[nodiscard]] std::optional<QString> scalarText() const;

    /// Member of an object (first match); invalid when absent or not an object.
    [[nodiscard]] JsonNode operator[](QByteArrayView key) const;
    [[nodiscard]] bool has(QByteArrayView key) const { return (*this)[key].exists(); }
    /// Number of elements or members.
    [[nodiscard]] int size() const;
    /// Elements of an array or member values of an object, in order.
    [[nodiscard]] std::vector<JsonNode> children() const;
    /// Members of an object as (decoded key, value), in order.
    [[nodiscard]] std::vector<std::pair<QString, JsonNode>> members() const;

private:
    friend class JsonTree;
    JsonNode(const JsonTree *tree, int index)
        : m_tree(tree)
        , m_index(index)
    {
    }
    const JsonTree *m_tree = nullptr;
    int m_index = -1;
};

/// A JSON text parsed without losing anything: member order, number spelling and
/// the bytes of every value stay readable, so that the service's object can be
/// stored exactly as it arrived. Strict RFC 8259 syntax, nesting at most 200 deep.
class JsonTree final {
public:
    struct Node {
        JsonKind kind = JsonKind::Null;
        int begin = 0;
        int end = 0;
        int keyBegin = -1; ///< for object members: the key's bytes inside its quotes
        int keyEnd = -1;
        bool keyEscaped = false;
        bool escaped = false; ///< a string holding backslash escapes
        int firstChild = -1;
        int next = -1;
        int count = 0;
    };

    /// nullopt with `error` set when the text is not one well-formed JSON value.
    [[nodiscard]] static std::optional<JsonTree> parse(QByteArray text, QString *error = nullptr);

    [[nodiscard]] JsonNode root() const { return JsonNode(this, 0); }
    [[nodiscard]] const QByteArray &source() const { return m_text; }
    [[nodiscard]] const Node &node(int index) const { return m_nodes[size_t(index)]; }

private:
    friend class JsonNode;
    QByteArray m_text;
    std::vector<Node> m_nodes;
};

/// Helpers that write JSON text and change a stored object in place of
/// re-encoding it, so that every byte outside the changed members stays.
namespace json_text {

/// A JSON string literal of `text`, quotes included.
[[nodiscard]] QByteArray quoted(QStringView text);
/// Members set on an object: each (key, value text) replaces the member's value
/// where the key exists and is appended before the closing brace otherwise.
/// nullopt when `objectText` is not a JSON object.
[[nodiscard]] std::optional<QByteArray>
setMembers(const QByteArray &objectText,
           const std::vector<std::pair<QByteArray, QByteArray>> &edits);
/// "[a,b,c]" from the elements' texts.
[[nodiscard]] QByteArray array(const std::vector<QByteArray> &elements);

} // namespace json_text

} // namespace tavrin
