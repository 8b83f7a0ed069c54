#include "features/meeting_minutes/presentation/templates/template_document_view.h"

#include "features/meeting_minutes/presentation/templates/template_blocks.h"
#include "features/meeting_minutes/presentation/templates/template_design.h"
#include "shared/layout/screen_size_util.h"
#include "shared/theme/theme_controller.h"
#include "utils/rich_text/markdown_utils.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tavrin {

TemplateDocumentView::TemplateDocumentView(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_themeRevision = themeController().revision();
    connect(&themeController(), &ThemeController::themeChanged, this,
            &TemplateDocumentView::refreshLook);
}

TemplateDocumentView::~TemplateDocumentView() = default;

void TemplateDocumentView::setMarkdown(const QString &text)
{
    if (text == m_source && !m_pieces.empty())
        return;
    m_source = text;
    const QString stripped = MarkdownUtils::stripEnclosingCodeFence(text);
    markdown::MarkdownDocument next = markdown::reparseMarkdown(m_document, m_text, stripped);
    ++m_parses;
    const qsizetype changed = markdown::firstChangedBlock(m_document.blocks, next.blocks);
    qsizetype from = 0;
    m_walk = m_walk.rewalk(next.blocks, changed, &from);
    m_text = stripped;
    m_document = std::move(next);
    rebuildPieces(from);
}

void TemplateDocumentView::refreshLook()
{
    const bool desktop = ScreenSizeUtil::isDesktopSize(this);
    const quint64 revision = themeController().revision();
    if (desktop == m_desktop && revision == m_themeRevision)
        return;
    m_desktop = desktop;
    m_themeRevision = revision;
    rebuildPieces(0);
}

void TemplateDocumentView::rebuildPieces(qsizetype from)
{
    const QList<TemplateBlock> &blocks = m_walk.blocks();
    from = std::min<qsizetype>(from, qsizetype(m_pieces.size()));
    m_kept = from;
    m_pieces.resize(std::size_t(from));
    m_pieces.resize(std::size_t(blocks.size()));
    m_design = TemplateDesign::of(theme());
    m_blockCharacters.clear();
    const QList<TemplateWalk::Source> &sources = m_walk.sources();
    const QList<markdown::MarkdownSourceRange> &ranges = m_document.ranges;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const TemplateWalk::Source source =
            i < sources.size() ? sources[i] : TemplateWalk::Source{};
        m_blockCharacters.push_back(source.end > source.first && source.end <= ranges.size()
                                        ? ranges[source.end - 1].end - ranges[source.first].begin
                                        : 0);
    }
    m_laidOutWidth = -1;
    m_heights.clear();
    updateGeometry();
    update();
}

qreal TemplateDocumentView::layoutFor(qreal width, qreal until, qsizetype characters) const
{
    if (width != m_laidOutWidth) {
        m_laidOutWidth = width;
        m_tops.clear();
        m_bottoms.clear();
    }
    const qreal gap = TemplateMetrics::forLayout(m_desktop).blockGap;
    while (m_tops.size() < m_pieces.size()) {
        const qreal top = m_bottoms.empty() ? 0 : m_bottoms.back() + gap;
        if (top > until || characters <= 0)
            break;
        const std::size_t block = m_tops.size();
        if (block < m_blockCharacters.size())
            characters -= std::max<qsizetype>(1, m_blockCharacters[block]);
        m_tops.push_back(top);
        m_bottoms.push_back(top + piece(block).layout(width));
    }
    return m_bottoms.empty() ? 0 : m_bottoms.back();
}

TemplatePiece &TemplateDocumentView::piece(std::size_t block) const
{
    std::unique_ptr<TemplatePiece> &made = m_pieces[block];
    if (!made)
        made = makeTemplatePiece(m_walk.blocks()[qsizetype(block)], *m_design,
                                 TemplateMetrics::forLayout(m_desktop));
    return *made;
}

int TemplateDocumentView::heightForWidth(int width) const
{
    // A scroll area asks at its full width and again without its scroll
    // bar's, over and over while it settles: each new width lays every block
    // out (its text shaped) again, so the recent answers are kept.
    for (const auto &[known, height] : std::as_const(m_heights)) {
        if (known == width)
            return height;
    }
    // A long text is laid out only at the width it is drawn at; before that
    // it is asked about with an estimate, which the paint at the width the
    // host settles on makes exact (asking the host to settle again).
    if (m_source.size() >= kEstimatedFrom)
        return estimatedHeight(width);
    return exactHeight(width);
}

int TemplateDocumentView::exactHeight(int width) const
{
    const int height = int(std::ceil(layoutFor(width)));
    m_lastExact = {width, height, m_text.size()};
    const auto known = std::find_if(m_heights.cbegin(), m_heights.cend(),
                                    [width](const auto &entry) { return entry.first == width; });
    if (known != m_heights.cend())
        return height;
    if (m_heights.size() == kKeptHeights)
        m_heights.removeFirst();
    m_heights.append({width, height});
    return height;
}

int TemplateDocumentView::estimatedHeight(int width) const
{
    // The same text over another width: about the same area; a text that
    // grew (a summary streaming in) by its share of the characters.
    if (m_lastExact.width > 0 && m_lastExact.characters > 0) {
        const qreal grown = qreal(m_text.size()) / qreal(m_lastExact.characters);
        return int(
            std::ceil(qreal(m_lastExact.height) * grown * m_lastExact.width / std::max(1, width)));
    }
    const TemplateMetrics metrics = TemplateMetrics::forLayout(m_desktop);
    const QFontMetricsF body(theme().font(metrics.body));
    const qreal lines = m_text.size() * body.averageCharWidth() / std::max(1, width);
    return int(std::ceil(lines * body.height() * metrics.lineHeight +
                         qreal(m_pieces.size()) * metrics.blockGap));
}

QSize TemplateDocumentView::sizeHint() const
{
    const int width = std::max(this->width(), 320);
    return {width, heightForWidth(width)};
}

QSize TemplateDocumentView::minimumSizeHint() const
{
    return {120, 0};
}

void TemplateDocumentView::paintEvent(QPaintEvent *event)
{
    const QRect dirty = event->rect();
    if (m_source.size() >= kEstimatedFrom) {
        // A long text at a width its host may not keep (a scroll area shows
        // its bar a moment later): the blocks in view now, the rest a share
        // a turn while the width holds.
        layoutFor(width(), dirty.bottom());
        if (m_tops.size() < m_pieces.size())
            scheduleRest();
        else
            settleHeight();
    } else {
        settleHeight();
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (std::size_t i = 0; i < m_tops.size(); ++i) {
        if (m_bottoms[i] < dirty.top() || m_tops[i] > dirty.bottom())
            continue;
        m_pieces[i]->paint(painter, QPointF(0, m_tops[i]));
    }
}

bool TemplateDocumentView::isLaidOutWhole() const
{
    return m_laidOutWidth == width() && m_tops.size() == m_pieces.size();
}

void TemplateDocumentView::scheduleRest()
{
    if (m_restPending)
        return;
    m_restPending = true;
    QTimer::singleShot(0, this, [this] {
        m_restPending = false;
        layoutRest();
    });
}

void TemplateDocumentView::layoutRest()
{
    // A share a turn, so that input and frames go on between them; a width
    // changed meanwhile starts again at the top.
    layoutFor(width(), std::numeric_limits<qreal>::infinity(), kCharactersPerTurn);
    if (m_tops.size() < m_pieces.size())
        scheduleRest();
    else
        settleHeight();
}

void TemplateDocumentView::settleHeight()
{
    // Drawn at a width whose height was estimated: the host sizes it again.
    if (exactHeight(width()) != height())
        updateGeometry();
}

void TemplateDocumentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshLook();
}

void TemplateDocumentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshLook();
}

} // namespace tavrin

#include "moc_template_document_view.cpp"
