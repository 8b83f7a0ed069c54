#pragma once

#include "features/meeting_minutes/presentation/templates/template_design.h"
#include "features/meeting_minutes/presentation/templates/template_walker.h"
#include "utils/markdown/markdown_document.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <limits>
#include <memory>
#include <optional>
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
    /// How many times a text was parsed (whole or from its first change):
    /// a resize or a new look must not add to it.
    [[nodiscard]] int parseCount() const { return m_parses; }
    /// Every block is laid out at the width drawn at: the height is exact.
    [[nodiscard]] bool isLaidOutWhole() const;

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
    qreal layoutFor(qreal width, qreal until = std::numeric_limits<qreal>::infinity(),
                    qsizetype characters = std::numeric_limits<qsizetype>::max()) const;
    /// Lays out the next share of the blocks below those drawn, a turn
    /// each, then settles the exact height.
    void scheduleRest();
    void layoutRest();
    void settleHeight();
    [[nodiscard]] int exactHeight(int width) const;
    [[nodiscard]] int estimatedHeight(int width) const;

    QString m_source;
    QString m_text;
    markdown::MarkdownDocument m_document;
    TemplateWalk m_walk;
    qsizetype m_kept = 0;
    int m_parses = 0;
    /// The block's piece, made when it is first laid out: a long text's
    /// first frame makes only the pieces it draws.
    [[nodiscard]] TemplatePiece &piece(std::size_t block) const;

    /// One a block; empty until the block is first laid out.
    mutable std::vector<std::unique_ptr<TemplatePiece>> m_pieces;
    std::optional<TemplateDesign> m_design;
    bool m_desktop = true;
    quint64 m_themeRevision = 0;
    mutable qreal m_laidOutWidth = -1;
    mutable std::vector<qreal> m_tops;
    mutable std::vector<qreal> m_bottoms;
    /// The heights at the last widths asked for, until the blocks change.
    static constexpr qsizetype kKeptHeights = 4;
    /// From this many characters on, widths only asked about are estimated.
    static constexpr qsizetype kEstimatedFrom = 20000;
    /// The characters of blocks laid out a turn after the first draw (about
    /// 8 ms of shaping): a long text is never laid out in one go.
    static constexpr qsizetype kCharactersPerTurn = 6000;
    /// The characters of each block's source, to share the layout out.
    std::vector<qsizetype> m_blockCharacters;
    bool m_restPending = false;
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
