#pragma once

#include "features/meeting_minutes/presentation/templates/template_walker.h"
#include "utils/markdown/markdown_document.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <limits>
#include <memory>
#include <vector>

namespace tavrin {

class TemplatePiece;

/// A meeting-minute Markdown text (a template body, an AI summary) drawn
/// read-only in the house style: numbered sections, lettered panels,
/// call-outs, cards, tables, the sign-off and the footnote; anything else as
/// plain blocks. It is as tall as its text at its width and does not scroll;
/// put it in a scroll area.
///
/// A text that grows (a summary streaming in) is parsed and mapped again only
/// from its first changed block; a resize lays the blocks out again without
/// parsing. UI thread only.
class TemplateDocumentView final : public QWidget {
    Q_OBJECT
public:
    explicit TemplateDocumentView(QWidget *parent = nullptr);
    ~TemplateDocumentView() override;

    /// Shows `text`; a fence around the whole text (a common AI answer) is dropped.
    void setMarkdown(const QString &text);
    [[nodiscard]] const QString &markdown() const { return m_source; }

    /// The house-style blocks shown.
    [[nodiscard]] const QList<TemplateBlock> &blocks() const { return m_walk.blocks(); }
    /// How many blocks the last `setMarkdown` kept as they were drawn.
    [[nodiscard]] qsizetype keptBlocks() const { return m_kept; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshLook();
    void rebuildPieces(qsizetype from);
    /// Lays the blocks out `width` wide, from the first not yet laid out at
    /// that width down to the first that starts below `until`; the bottom of
    /// the last laid out.
    qreal layoutFor(qreal width, qreal until = std::numeric_limits<qreal>::infinity()) const;
    void settleHeight();
    [[nodiscard]] int exactHeight(int width) const;
    [[nodiscard]] int estimatedHeight(int width) const;

    QString m_source;
    QString m_text;
    markdown::MarkdownDocument m_document;
    TemplateWalk m_walk;
    qsizetype m_kept = 0;
    std::vector<std::unique_ptr<TemplatePiece>> m_pieces;
    bool m_desktop = true;
    quint64 m_themeRevision = 0;
    mutable qreal m_laidOutWidth = -1;
    mutable std::vector<qreal> m_tops;
    mutable std::vector<qreal> m_bottoms;
    /// The heights at the last widths asked for, until the blocks change.
    static constexpr qsizetype kKeptHeights = 4;
    /// From this many characters on, widths only asked about are estimated.
    static constexpr qsizetype kEstimatedFrom = 20000;
    mutable QList<QPair<int, int>> m_heights;
    /// The last height laid out, kept across texts to estimate the next one.
    struct ExactHeight {
        int width = 0;
        int height = 0;
        qsizetype characters = 0;
    };
    mutable ExactHeight m_lastExact;
};

} // namespace tavrin
