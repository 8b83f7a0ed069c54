#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

/// One operation of a delta: an insert of text or of an embed (any non-text JSON
/// value, one character long), a retain or a delete of `count` characters.
/// Lengths count UTF-16 code units, as the service's editors do.
struct DeltaOp {
    enum class Kind : quint8 { Insert, Retain, Delete };

    Kind kind = Kind::Insert;
    QString text;                            ///< the inserted text; empty for an embed
    QJsonValue embed{QJsonValue::Undefined}; ///< the embed as read; undefined for a text insert
    qsizetype count = 0;                     ///< retain and delete only
    /// Absent attributes and an empty map are the same; a null value in a retain
    /// removes that attribute when composed.
    QJsonObject attributes;

    static DeltaOp insertText(QString text, QJsonObject attributes = {});
    static DeltaOp insertEmbed(QJsonValue embed, QJsonObject attributes = {});
    static DeltaOp retain(qsizetype count, QJsonObject attributes = {});
    static DeltaOp remove(qsizetype count);

    bool isInsert() const { return kind == Kind::Insert; }
    bool isEmbed() const { return kind == Kind::Insert && !embed.isUndefined(); }
    bool isTextInsert() const { return kind == Kind::Insert && embed.isUndefined(); }
    qsizetype length() const;

    bool operator==(const DeltaOp &other) const;
};

/// A list of operations with the rules of the editors' delta format: `push`
/// merges neighbours with equal attributes and places an insert before a delete
/// at the same position; `compose` applies a change. Equality is by operation,
/// attributes compared as maps (key order never matters).
class Delta final {
public:
    Delta() = default;
    /// The operations as given, unmerged.
    explicit Delta(QList<DeltaOp> ops);

    /// Every element must be an operation (one of "insert", "retain" or "delete",
    /// attributes absent, null or a map, counts positive integers); otherwise none.
    static std::optional<Delta> fromJson(const QJsonArray &ops);

    Delta &insert(const QString &text, const QJsonObject &attributes = {});
    Delta &insertEmbed(const QJsonValue &embed, const QJsonObject &attributes = {});
    Delta &retain(qsizetype count, const QJsonObject &attributes = {});
    Delta &remove(qsizetype count);
    /// Appends one operation, merging it into the last one where the format allows.
    Delta &push(DeltaOp op);
    /// Drops a final retain without attributes (it changes nothing).
    Delta &chop();

    /// Empty operations and empty attribute maps dropped, neighbours merged.
    Delta normalized() const;
    /// The delta that applying `other` after this one gives.
    Delta compose(const Delta &other) const;

    qsizetype length() const;
    const QList<DeltaOp> &ops() const { return m_ops; }
    bool isEmpty() const { return m_ops.isEmpty(); }

    QJsonArray toJson() const;
    /// The one written form: compact, "insert" / "retain" / "delete" first and
    /// "attributes" after, attributes in a fixed order (the known ones in
    /// `kAttributeOrder`, then any other key by name), embeds and attribute
    /// values written back as read. Equal deltas give equal bytes.
    QByteArray toCanonicalJson() const;

    bool operator==(const Delta &other) const { return m_ops == other.m_ops; }

private:
    QList<DeltaOp> m_ops;
};

/// `Delta(ops).normalized().toCanonicalJson()` for a list of inserts, written
/// without building the merged delta.
QByteArray canonicalJsonOfInserts(const QList<DeltaOp> &ops);

/// A document's canonical JSON: the normalised delta with the editor's final line
/// feed (`QuillDeltaParser::normalizeOps`), written by `Delta::toCanonicalJson`.
QByteArray canonicalDocumentJson(const QJsonArray &ops);

} // namespace tavrin

// Every member moves by memcpy: lists of operations grow without moving each one.
Q_DECLARE_TYPEINFO(tavrin::DeltaOp, Q_RELOCATABLE_TYPE);
