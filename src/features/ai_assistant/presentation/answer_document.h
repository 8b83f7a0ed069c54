#pragma once

#include "utils/markdown/markdown_document.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {
class AppTheme;
class AppLocalizations;
} // namespace tavrin

namespace tavrin::ai_assistant {

/// The look of an answer: the bubble's Markdown style in the current theme,
/// and the words of the code panels' actions in the current language.
struct AnswerStyle {
    QFont body;
    QFont headings[3];
    QFont code;
    QFont codeLabel;
    QColor text;
    QColor link;
    QColor muted;
    QColor chipFill;
    QColor quoteFill;
    QColor quoteBar;
    QColor rule;
    qreal blockGap = 12;
    qreal listIndent = 16;
    QString copyLabel;
    QString downloadLabel;
    QString runLabel;

    [[nodiscard]] static AnswerStyle of(const AppTheme &theme, const AppLocalizations &texts);
};

enum class CodeAction : quint8 { Copy, Download, Run };

/// What lies under a point of an answer: an allowed link, or an action of a
/// code panel with its code and language.
struct AnswerHit {
    enum class Kind : quint8 { Link, Code };
    Kind kind = Kind::Link;
    QString target;
    CodeAction action = CodeAction::Copy;
    QString code;
    QString language;
};

class AnswerPiece;

/// An answer's text laid out for painting: Markdown (GitHub's flavour) or,
/// for an answer that looks like HTML, the safe HTML document. A text that
/// grows is parsed again only from its first changed block, and the blocks
/// before it keep their layout, so a streaming answer lays out only its tail.
/// Links open only for allowed addresses (openableLinkTarget); any other
/// link is plain text. Not a widget: the bubble and the list's measuring
/// share it. UI thread only.
class AnswerDocument final {
public:
    explicit AnswerDocument(AnswerStyle style);
    ~AnswerDocument();
    AnswerDocument(const AnswerDocument &) = delete;
    AnswerDocument &operator=(const AnswerDocument &) = delete;

    void setText(const QString &text);
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] bool isHtml() const { return m_html; }

    /// The height at `width`; laid out again only when the width changed or
    /// blocks were replaced.
    qreal layout(qreal width);
    /// The widest line's natural width at `width`, for a bubble that shrinks.
    [[nodiscard]] qreal contentWidth() const;
    void paint(QPainter &painter, QPointF origin) const;
    [[nodiscard]] std::optional<AnswerHit> hitAt(QPointF point) const;

    [[nodiscard]] const QList<markdown::MarkdownBlock> &blocks() const { return m_document.blocks; }
    /// Blocks the last setText kept with their layout.
    [[nodiscard]] qsizetype keptBlocks() const { return m_kept; }

    /// Block layouts done so far by every answer document (a piece laid out
    /// again at a new width counts again): what proves closed blocks are
    /// laid out once.
    [[nodiscard]] static quint64 layoutCount();

private:
    void rebuildFrom(qsizetype from);

    AnswerStyle m_style;
    QString m_text;
    /// What was parsed: the text with its footnotes resolved.
    QString m_source;
    bool m_html = false;
    markdown::MarkdownDocument m_document;
    qsizetype m_kept = 0;
    std::vector<std::unique_ptr<AnswerPiece>> m_pieces;
    std::vector<qreal> m_tops;
    qreal m_width = -1;
    qreal m_height = 0;
};

} // namespace tavrin::ai_assistant
