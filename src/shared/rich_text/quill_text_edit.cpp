/*
 * Implements a rich-text editing widget whose content enters and leaves as Quill delta JSON while
 * it lives in a QTextDocument. A load builds a document with QuillDeltaParser, adoptDocument
 * prepares it before it is shown and swaps it in, and bodyJson reads the shown document back.
 * Formatting commands write Qt character and block formats; styleQuillLine then derives heading
 * sizes and the code look from the block format, so the block format has to be written first. An
 * embed such as a mention chip is one object replacement character with its JSON in the format,
 * measured and drawn through the registered builders. Pasted delta or HTML is reduced to filtered
 * ops before insertOps turns it into document content.
 */
#include "shared/rich_text/quill_text_edit.h"

#include "shared/emoji/color_hex.h"
#include "shared/rich_text/mention_chip.h"
#include "shared/theme/theme_controller.h"
#include "utils/links/openable_link.h"
#include "utils/mention/mention_tokens.h"
#include "utils/rich_text/quill_change_tracker.h"
#include "utils/rich_text/quill_delta.h"
#include "utils/rich_text/quill_delta_parser.h"
#include "utils/rich_text/quill_loaded_delta.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextObjectInterface>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Marks the character properties the editor adds to draw a line's style
// (heading sizes, code font), so that they can be taken off again; they never
// reach the delta.
constexpr int kLineStyledProperty = QTextFormat::UserProperty + 0x5201;

// Levels above 3 share the smallest size, so a level 5 heading is drawn at 18 pixels like level 3.
// Level 0 would get 18 as well, which is why the callers test for a level above 0 before asking.
constexpr int headingPixelSize(int level)
{
    switch (level) {
    case 1: return 26;
    case 2: return 22;
    default: return 18;
    }
}

// Ordinary text has no embed property, so the value read is not an object and the result is empty.
// Callers use that to tell a custom embed from everything else.
std::optional<CustomEmbed> customEmbedOf(const QTextFormat &format)
{
    const QJsonValue embed = format.property(QuillDeltaParser::kEmbedProperty).toJsonValue();
    if (!embed.isObject())
        return std::nullopt;
    return CustomEmbed::fromInsert(embed.toObject());
}

// A document whose resources are never loaded: pasted HTML names remote
// images, and parsing it must not reach the network (or the disk).
class SanitizingDocument final : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// The attributes pasted content may keep.
bool keepsPastedAttribute(const QString &key)
{
    // What is not listed is dropped from pasted HTML, a font size or a code block for example, so
    // a new attribute survives such a paste after it is added here.
    static const QStringList kept = {u"bold"_s,  u"italic"_s,     u"underline"_s, u"strike"_s,
                                     u"color"_s, u"background"_s, u"link"_s,      u"header"_s,
                                     u"list"_s,  u"indent"_s,     u"align"_s};
    return kept.contains(key);
}

// Returns the lines a selection touches, or the cursor's own line without one, since start and end
// then coincide. The line holding the end counts even when the selection stops right before its
// first character: with "ab" at position 0 and "cd" at 3, a selection from 0 to 3 gives both
// lines. The list is gathered first, so callers can change formats while they walk it.
QList<QTextBlock> blocksOf(const QTextCursor &cursor)
{
    QList<QTextBlock> blocks;
    QTextDocument *document = cursor.document();
    QTextBlock block = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    while (block.isValid()) {
        blocks.append(block);
        if (block == last)
            break;
        block = block.next();
    }
    return blocks;
}

} // namespace

// -- Builders ---------------------------------------------------------------

MentionEmbedBuilder::MentionEmbedBuilder(std::optional<QString> currentUserId)
    : m_currentUserId(std::move(currentUserId))
{
}

QString MentionEmbedBuilder::key() const
{
    return MentionEmbed::kType.toString();
}

// Measures the same parsed name that paint draws; if the two read different text, the chip would
// not fit the space the layout reserved.
QSizeF MentionEmbedBuilder::size(const CustomEmbed &embed) const
{
    return MentionChipSpan::personSize(MentionEmbed::parsePayload(embed.data).name);
}

void MentionEmbedBuilder::paint(QPainter &painter, const QRectF &rect,
                                const CustomEmbed &embed) const
{
    paintMentionChip(painter, rect, MentionEmbed::parsePayload(embed.data).name, isOwn(embed),
                     theme());
}

QString MentionEmbedBuilder::readableText(const CustomEmbed &embed) const
{
    const MentionPayload payload = MentionEmbed::parsePayload(embed.data);
    return displayMentionText(mentionToken(u'@', payload.name, payload.id));
}

// Without a user id, or with an empty one, no chip counts as the user's own. The empty test keeps
// a mention whose id is empty from matching.
bool MentionEmbedBuilder::isOwn(const CustomEmbed &embed) const
{
    return m_currentUserId && !m_currentUserId->isEmpty() &&
           *m_currentUserId == MentionEmbed::parsePayload(embed.data).id;
}

QString KeywordMentionEmbedBuilder::key() const
{
    return KeywordMentionEmbed::kType.toString();
}

QSizeF KeywordMentionEmbedBuilder::size(const CustomEmbed &embed) const
{
    return MentionChipSpan::keywordSize(MentionEmbed::parsePayload(embed.data).name);
}

void KeywordMentionEmbedBuilder::paint(QPainter &painter, const QRectF &rect,
                                       const CustomEmbed &embed) const
{
    paintKeywordChip(painter, rect, MentionEmbed::parsePayload(embed.data).name, theme());
}

QString KeywordMentionEmbedBuilder::readableText(const CustomEmbed &embed) const
{
    // Keyword embeds are read with the same payload parser as person mentions; the leading
    // character of the token is what differs here.
    const MentionPayload payload = MentionEmbed::parsePayload(embed.data);
    return displayMentionText(mentionToken(u'#', payload.name, payload.id));
}

// -- Embeds as text objects -------------------------------------------------

class QuillTextEdit::EmbedObject final
    : public QObject
    , public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit EmbedObject(const QuillTextEdit &edit)
        : m_edit(edit)
    {
    }

    // The layout reserves this size before drawObject is called, so both must take the same
    // branch: a builder when one matches the type, the neutral box otherwise.
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        if (const auto embed = customEmbedOf(format)) {
            if (const QuillEmbedBuilder *builder = m_edit.builderFor(embed->type))
                return builder->size(*embed);
        }
        return neutralSize(format);
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                    const QTextFormat &format) override
    {
        if (const auto embed = customEmbedOf(format)) {
            if (const QuillEmbedBuilder *builder = m_edit.builderFor(embed->type)) {
                builder->paint(*painter, rect, *embed);
                return;
            }
        }
        // Embeds this editor does not draw show as a neutral box with their
        // kind, and are written back unchanged.
        const AppTheme &current = theme();
        // The painter belongs to the text layout, which goes on drawing with it, so its pen,
        // brush, font and render hints are put back afterwards.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(current.scheme.outline, 1));
        painter->setBrush(current.scheme.surfaceContainerHigh);
        painter->drawRoundedRect(rect.adjusted(1.5, 0.5, -1.5, -0.5), 4, 4);
        painter->setFont(MentionChipSpan::font());
        painter->setPen(current.scheme.onSurfaceVariant);
        painter->drawText(rect, Qt::AlignCenter, labelOf(format));
        painter->restore();
    }

private:
    // A custom embed is named by its type, another object by its first key, so an insert of the
    // form {"image": ...} is labelled "image". An empty or missing object gives a question mark,
    // which keeps begin() from being read on an empty object.
    static QString labelOf(const QTextFormat &format)
    {
        const QJsonObject embed = format.property(QuillDeltaParser::kEmbedProperty).toJsonObject();
        if (const auto custom = customEmbedOf(format))
            return custom->type;
        return embed.isEmpty() ? u"?"_s : embed.begin().key();
    }

    static QSizeF neutralSize(const QTextFormat &format)
    {
        const QFontMetricsF metrics(MentionChipSpan::font());
        // The label is centred, so the extra 16 pixels leave 8 on either side and the extra 6
        // leave 3 above and below. A label 40 pixels wide gets a box of 56.
        return {metrics.horizontalAdvance(labelOf(format)) + 16, metrics.height() + 6};
    }

    const QuillTextEdit &m_edit;
};

// -- The editor ----------------------------------------------------------------

QuillTextEdit::QuillTextEdit(QWidget *parent)
    : QTextEdit(parent)
    , m_embedObject(std::make_unique<EmbedObject>(*this))
{
    setAcceptRichText(true);
    setTabChangesFocus(false);
    // The person mention builder must stay first in the list, because setCurrentUserId replaces
    // the front entry.
    m_builders.push_back(std::make_shared<MentionEmbedBuilder>());
    m_builders.push_back(std::make_shared<KeywordMentionEmbedBuilder>());
    // Loading an empty body here puts the editor's own kind of document in place, with the embed
    // handler registered and a change tracker made, so hasChanges and the theme callback below
    // have something to work on before the first real load.
    loadOps(QJsonArray());
    themeController().bind(this, [this](const AppTheme &current) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Base, current.scheme.surface);
        palette.setColor(QPalette::Text, current.scheme.onSurface);
        palette.setColor(QPalette::Highlight, current.selectionColor);
        palette.setColor(QPalette::HighlightedText, current.scheme.onSurface);
        palette.setColor(QPalette::PlaceholderText, current.hintColor);
        setPalette(palette);
        // The code background is stored in the block formats, not in the palette, so a theme
        // change has to rewrite it on the code lines.
        refreshBlockStyles();
        viewport()->update();
    });
}

QuillTextEdit::~QuillTextEdit() = default;

void QuillTextEdit::addEmbedBuilder(std::shared_ptr<QuillEmbedBuilder> builder)
{
    m_builders.push_back(std::move(builder));
    // Marking the whole document dirty makes the layout ask for embed sizes again: an embed that
    // had the neutral box may now be measured by the new builder.
    document()->markContentsDirty(0, document()->characterCount());
}

void QuillTextEdit::setCurrentUserId(std::optional<QString> id)
{
    m_builders.front() = std::make_shared<MentionEmbedBuilder>(std::move(id));
    // A repaint is enough here. The id changes how a chip is painted, but its size depends on the
    // name alone, so no new layout is needed.
    viewport()->update();
}

const QuillEmbedBuilder *QuillTextEdit::builderFor(const QString &type) const
{
    // The search runs from the back, so a builder added later for a type that already has one
    // takes its place. With two builders for the mention type, the one appended last draws the
    // chips.
    for (auto it = m_builders.rbegin(); it != m_builders.rend(); ++it) {
        if ((*it)->key() == type)
            return it->get();
    }
    return nullptr;
}

void QuillTextEdit::loadBody(const QString &body)
{
    adoptDocument(QuillDeltaParser::documentFromBody(body));
}

void QuillTextEdit::loadOps(const QJsonArray &ops)
{
    adoptDocument(QuillDeltaParser::documentFromBodyOps(ops));
}

void QuillTextEdit::adoptDocument(std::unique_ptr<QTextDocument> loaded)
{
    // Everything the editor changes on a new document is done while it has
    // no page (Qt's own trick for a new text edit): no step of it lays the
    // document out, and the text edit lays it out once, at its width.
    loaded->setPageSize(QSizeF(0, 0));
    // A new document starts in the application's font, not the editor's.
    loaded->setDefaultFont(font());
    // Undo is off while the margin and line styles are written, so the first undo after a load
    // cannot take the styling away.
    loaded->setUndoRedoEnabled(false);
    // Neither the margin nor the line styling reaches the delta: the document
    // still saves what it was read from without reading its formats.
    changeKeepingLoadedDelta(*loaded, [&] { loaded->setDocumentMargin(0); });
    styleQuillLines(*loaded, theme().scheme.surfaceContainer);
    loaded->setUndoRedoEnabled(true);
    // Handlers belong to a document's layout, and every load brings a new document. Without
    // registering again, the embeds of the new document would get no size and no drawing.
    loaded->documentLayout()->registerHandler(QuillDeltaParser::kEmbedObjectType,
                                              m_embedObject.get());
    // The guarded pointer turns null if setDocument itself deletes the previous document, and the
    // check below then skips it. A document with another parent is left to that owner.
    QPointer<QTextDocument> previous = document();
    // The editor owns the documents it parents. The one it showed before may
    // be the sender of the signal this load runs in, so it goes at the next
    // turn of the event loop.
    loaded->setParent(this);
    setDocument(loaded.release());
    if (previous && previous->parent() == this)
        previous->deleteLater();
    document()->clearUndoRedoStacks();
    // The preparation must not count as an edit, so the flag is cleared before the tracker is
    // made. The tracker is bound to one document and is therefore replaced on every load.
    document()->setModified(false);
    m_changes = std::make_unique<QuillChangeTracker>(*document());
}

QByteArray QuillTextEdit::bodyJson() const
{
    return QuillDeltaParser::documentJson(*document());
}

bool QuillTextEdit::hasChanges() const
{
    // The document's modified flag is tested first, so the tracker is asked only once something
    // has been edited. Both must agree, so an edit that the tracker does not count as a change
    // gives false.
    return document()->isModified() && m_changes->hasChanges();
}

void QuillTextEdit::setReadOnlyMode(bool readOnly)
{
    setReadOnly(readOnly);
    // setReadOnly chooses interaction flags of its own, so these must be set after it. In the
    // opposite order the read-only view would lose selection by keyboard and links by mouse.
    setTextInteractionFlags(readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                           Qt::LinksAccessibleByMouse
                                     : Qt::TextEditorInteraction);
}

// -- Formatting ------------------------------------------------------------------

void QuillTextEdit::mergeFormatOnSelection(const QTextCharFormat &format)
{
    QTextCursor cursor = textCursor();
    // With nothing selected, the format goes to the text typed next and existing text stays as it
    // is. Merging in both cases touches just the properties set in the given format, so making
    // text bold keeps its colour and link.
    if (!cursor.hasSelection()) {
        mergeCurrentCharFormat(format);
        return;
    }
    cursor.mergeCharFormat(format);
}

bool QuillTextEdit::isInlineActive(Inline kind) const
{
    // For a selection this is the format at the cursor's end of it, not a summary. A selection
    // that is partly bold can therefore report either state.
    const QTextCharFormat format = currentCharFormat();
    switch (kind) {
    case Inline::Bold: return format.fontWeight() >= QFont::Bold;
    case Inline::Italic: return format.fontItalic();
    case Inline::Underline: return format.fontUnderline();
    }
    return false;
}

void QuillTextEdit::toggleInline(Inline kind)
{
    // The new state is worked out once and written to the whole selection, so a mixed selection
    // becomes uniform instead of having every part flipped.
    const bool on = !isInlineActive(kind);
    QTextCharFormat format;
    switch (kind) {
    case Inline::Bold: format.setFontWeight(on ? QFont::Bold : QFont::Normal); break;
    case Inline::Italic: format.setFontItalic(on); break;
    case Inline::Underline: format.setFontUnderline(on); break;
    }
    mergeFormatOnSelection(format);
}

std::optional<QString> QuillTextEdit::selectionAttribute(const QString &name) const
{
    const QTextCharFormat format = currentCharFormat();
    const int property =
        name == u"background"_s ? QTextFormat::BackgroundBrush : QTextFormat::ForegroundBrush;
    // An unset colour is reported as no value. Reading the brush without this test would give a
    // default colour that the text does not carry.
    if (!format.hasProperty(property))
        return std::nullopt;
    return colorToAttributeHex(format.brushProperty(property).color());
}

void QuillTextEdit::applyInlineAttribute(const QString &name, std::optional<QString> value)
{
    const int property =
        name == u"background"_s ? QTextFormat::BackgroundBrush : QTextFormat::ForegroundBrush;
    if (value) {
        const std::optional<QColor> colour = colorFromAttributeHex(value);
        // A value that cannot be read as a colour changes nothing; it is not treated as a request
        // to clear.
        if (!colour)
            return;
        QTextCharFormat format;
        format.setProperty(property, QBrush(*colour));
        mergeFormatOnSelection(format);
        return;
    }
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        // Merging can add or replace a property but not remove one, so clearing takes the full
        // format, drops the property and sets the result back.
        QTextCharFormat format = currentCharFormat();
        format.clearProperty(property);
        setCurrentCharFormat(format);
        return;
    }
    // Clearing takes the property off every fragment of the selection.
    cursor.beginEditBlock();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Each fragment is cut to the selection: with fragments 0 to 5 and 5 to 10 and a
            // selection from 3 to 8, the pieces are 3 to 5 and 5 to 8. Working by fragment lets
            // every piece keep its own other attributes, which one format set over the whole range
            // would level out.
            const int from = qMax(start, fragment.position());
            const int to = qMin(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            QTextCursor piece(document());
            piece.setPosition(from);
            piece.setPosition(to, QTextCursor::KeepAnchor);
            QTextCharFormat format = fragment.charFormat();
            format.clearProperty(property);
            piece.setCharFormat(format);
        }
    }
    cursor.endEditBlock();
}

QuillTextEdit::Align QuillTextEdit::lineAlignment() const
{
    const Qt::Alignment alignment = textCursor().blockFormat().alignment();
    if (alignment & Qt::AlignHCenter)
        return Align::Center;
    if (alignment & Qt::AlignJustify)
        return Align::Justify;
    if (alignment & Qt::AlignRight)
        return Align::Right;
    return Align::Left;
}

void QuillTextEdit::setLineAlignment(Align align)
{
    QTextBlockFormat format;
    switch (align) {
    case Align::Left: format.setAlignment(Qt::AlignLeft); break;
    case Align::Center: format.setAlignment(Qt::AlignHCenter); break;
    case Align::Right: format.setAlignment(Qt::AlignRight); break;
    case Align::Justify: format.setAlignment(Qt::AlignJustify); break;
    }
    // Merging reaches all selected lines and leaves their heading level, list and code properties
    // alone.
    textCursor().mergeBlockFormat(format);
}

int QuillTextEdit::header() const
{
    return textCursor().blockFormat().headingLevel();
}

void QuillTextEdit::setHeader(int level)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    for (const QTextBlock &block : blocksOf(cursor)) {
        QTextCursor line(block);
        QTextBlockFormat format = block.blockFormat();
        format.setHeadingLevel(level);
        line.setBlockFormat(format);
        // The block is a handle that reads its current format, so styleBlock sees the level
        // written just above. Called earlier, it would style the line by its old level. Level 0
        // turns the line back into body text.
        styleBlock(block);
    }
    cursor.endEditBlock();
}

QuillTextEdit::ListKind QuillTextEdit::listKind() const
{
    const QTextList *list = textCursor().currentList();
    if (!list)
        return ListKind::None;
    return list->format().style() == QTextListFormat::ListDecimal ? ListKind::Ordered
                                                                  : ListKind::Bullet;
}

void QuillTextEdit::toggleList(ListKind kind)
{
    QTextCursor cursor = textCursor();
    // Decided from the cursor's line before a line is touched, because the loop below takes the
    // lines out of their lists. On a bullet line, asking for bullets removes the list, while
    // asking for numbers rebuilds it as a numbered one.
    const bool remove = kind == ListKind::None || listKind() == kind;
    cursor.beginEditBlock();
    for (const QTextBlock &block : blocksOf(cursor)) {
        if (QTextList *list = block.textList())
            list->remove(block);
        QTextCursor line(block);
        QTextBlockFormat format = block.blockFormat();
        // Removing a line from a list leaves the list's depth behind as the line's own indent.
        // Resetting it puts the text back at the margin and keeps a list created next from being
        // shifted twice.
        format.setIndent(0);
        format.setMarker(QTextBlockFormat::MarkerType::NoMarker);
        line.setBlockFormat(format);
    }
    if (!remove) {
        QTextListFormat format;
        format.setStyle(kind == ListKind::Ordered ? QTextListFormat::ListDecimal
                                                  : QTextListFormat::ListDisc);
        format.setIndent(1);
        cursor.createList(format);
    }
    cursor.endEditBlock();
}

// Returns whether the selection starts in a list, not whether anything moved. The Tab handler
// relies on this: true swallows the key even at the depth limit, and false lets a tab character be
// typed.
bool QuillTextEdit::indentList(int delta)
{
    QTextCursor cursor = textCursor();
    const QList<QTextBlock> blocks = blocksOf(cursor);
    if (blocks.isEmpty() || !blocks.front().textList())
        return false;
    cursor.beginEditBlock();
    for (const QTextBlock &block : blocks) {
        QTextList *list = block.textList();
        if (!list)
            continue;
        QTextListFormat format = list->format();
        // Depth stays within 1 to 9. At depth 1 a delta of -1 gives 1 again, so the line is
        // skipped and keeps its list.
        const int indent = qBound(1, format.indent() + delta, 9);
        if (indent == format.indent())
            continue;
        format.setIndent(indent);
        // Join the list of the same kind and depth just above, so numbering goes on.
        QTextList *target = nullptr;
        // The walk upwards passes deeper items and stops at a line outside any list or at a
        // shallower item, which would be the new parent. With depths 1, 2, 1, indenting the third
        // line joins the second one's list and continues its numbering. With depths 1, 1,
        // indenting the second line meets a shallower item at once and starts a new list.
        for (QTextBlock above = block.previous(); above.isValid(); above = above.previous()) {
            QTextList *candidate = above.textList();
            if (!candidate)
                break;
            if (candidate->format().indent() == indent &&
                candidate->format().style() == format.style()) {
                target = candidate;
                break;
            }
            if (candidate->format().indent() < indent)
                break;
        }
        list->remove(block);
        if (target)
            target->add(block);
        else
            QTextCursor(block).createList(format);
    }
    cursor.endEditBlock();
    return true;
}

bool QuillTextEdit::isCodeBlock() const
{
    return textCursor().blockFormat().hasProperty(QTextFormat::BlockCodeFence);
}

void QuillTextEdit::toggleCodeBlock()
{
    // The cursor's line decides for the whole selection, so a mix of code and body lines ends up
    // uniform.
    const bool on = !isCodeBlock();
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    for (const QTextBlock &block : blocksOf(cursor)) {
        QTextCursor line(block);
        QTextBlockFormat format = block.blockFormat();
        if (on) {
            format.setProperty(QTextFormat::BlockCodeFence, QString(u'`'));
            format.setNonBreakableLines(true);
        } else {
            format.clearProperty(QTextFormat::BlockCodeFence);
            format.clearProperty(QTextFormat::BlockCodeLanguage);
            format.clearProperty(QTextFormat::BlockNonBreakableLines);
            // styleQuillLine adds the code background but does not remove it, so it has to be
            // taken off here or the line would stay shaded.
            format.clearBackground();
        }
        line.setBlockFormat(format);
        styleBlock(block);
    }
    cursor.endEditBlock();
}

void QuillTextEdit::insertEmbed(const CustomEmbed &embed)
{
    QTextCursor cursor = textCursor();
    // The single character stands for the whole embed in cursor movement and deletion, and its
    // format holds the JSON used for drawing and copying. A selection is replaced by it.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      QuillDeltaParser::embedFormat(embed.toInsert()));
    // What is typed after a chip is plain text again.
    setCurrentCharFormat(QTextCharFormat());
}

// Only what differs is written: the editor restyles a line on every keystroke
// in title mode, and every write is an edit. What is written goes in one edit
// block, in which the cursors skip working out their place on screen.
void styleQuillLine(QTextDocument &document, const QTextBlock &block, const QColor &codeBackground)
{
    const QTextBlockFormat blockFormat = block.blockFormat();
    const int level = blockFormat.headingLevel();
    const bool code = blockFormat.hasProperty(QTextFormat::BlockCodeFence);
    // Gives the format a piece of text should have on this line: earlier line styling is stripped
    // first, then the current one is added. Changing a heading from level 1 to 3 thus replaces 26
    // pixels with 18.
    const auto styled = [level, code](QTextCharFormat format) {
        format.clearProperty(QTextFormat::FontPixelSize);
        format.clearProperty(QTextFormat::FontFamilies);
        format.clearProperty(kLineStyledProperty);
        if (level > 0) {
            format.setProperty(QTextFormat::FontPixelSize, headingPixelSize(level));
            format.setProperty(kLineStyledProperty, true);
        }
        if (code) {
            format.setProperty(QTextFormat::FontFamilies, QStringList{u"monospace"_s});
            format.setProperty(kLineStyledProperty, true);
        }
        return format;
    };
    struct Restyled {
        int from = 0;
        int to = 0;
        QTextCharFormat format;
    };
    std::vector<Restyled> pieces;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        // On a body line, text without the marker is left alone, so a font that did not come from
        // line styling survives. Marked text goes on to be stripped, which is how a former heading
        // loses its size.
        if (level == 0 && !code && !format.boolProperty(kLineStyledProperty))
            continue;
        QTextCharFormat wanted = styled(format);
        if (wanted == format)
            continue;
        // Changes are collected here and written after the walk, because setting formats can split
        // or join the fragments being iterated.
        pieces.push_back(
            {fragment.position(), fragment.position() + fragment.length(), std::move(wanted)});
    }
    QTextCursor line(block);
    // An empty line has no fragments, so its size must live in the block's character format.
    // Without this, the first letter typed on an empty heading line would have body size.
    const QTextCharFormat typing = line.blockCharFormat();
    QTextCharFormat wantedTyping = typing;
    wantedTyping.clearProperty(QTextFormat::FontPixelSize);
    wantedTyping.clearProperty(kLineStyledProperty);
    if (level > 0) {
        wantedTyping.setProperty(QTextFormat::FontPixelSize, headingPixelSize(level));
        wantedTyping.setProperty(kLineStyledProperty, true);
    }
    const bool background = code && blockFormat.background().color() != codeBackground;
    // A line that already looks right leaves before an edit block is opened, so styling it again
    // adds no undo step.
    if (!background && pieces.empty() && wantedTyping == typing)
        return;
    line.beginEditBlock();
    if (background) {
        QTextBlockFormat withBackground = blockFormat;
        withBackground.setBackground(codeBackground);
        line.setBlockFormat(withBackground);
    }
    for (const Restyled &piece : pieces) {
        // Setting formats moves no characters, so the positions collected earlier still hold after
        // each write.
        QTextCursor range(&document);
        range.setPosition(piece.from);
        range.setPosition(piece.to, QTextCursor::KeepAnchor);
        range.setCharFormat(piece.format);
    }
    if (wantedTyping != typing)
        line.setBlockCharFormat(wantedTyping);
    line.endEditBlock();
}

void styleQuillLines(QTextDocument &document, const QColor &codeBackground)
{
    const bool modified = document.isModified();
    // Line styling never reaches the delta: an untouched document still saves
    // what it was read from.
    changeKeepingLoadedDelta(document, [&] {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            // Body lines are skipped, so this pass does not clean up a line that has stopped being
            // a heading or code. Whoever changes the block format restyles that line with
            // styleBlock.
            if (format.headingLevel() > 0 || format.hasProperty(QTextFormat::BlockCodeFence))
                styleQuillLine(document, block, codeBackground);
        }
    });
    // Restoring the flag keeps a theme change from making an untouched document look edited, while
    // one that was already modified stays so.
    document.setModified(modified);
}

void QuillTextEdit::styleBlock(const QTextBlock &block)
{
    styleQuillLine(*document(), block, theme().scheme.surfaceContainer);
}

void QuillTextEdit::refreshBlockStyles()
{
    styleQuillLines(*document(), theme().scheme.surfaceContainer);
}

// -- Keyboard ------------------------------------------------------------------

void QuillTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // The modifiers are compared for equality below, so the keypad flag, which says where a key
    // sits, is removed first. Otherwise a keypad key would miss those matches.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_B: toggleInline(Inline::Bold); return;
        case Qt::Key_I: toggleInline(Inline::Italic); return;
        case Qt::Key_U: toggleInline(Inline::Underline); return;
        case Qt::Key_Z: undo(); return;
        default: break;
        }
    }
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_Z) {
        redo();
        return;
    }
    // indentList both does the work and answers whether it applied. Outside a list it returns
    // false and the key falls through to QTextEdit.
    if (event->key() == Qt::Key_Tab && modifiers == Qt::NoModifier && indentList(1))
        return;
    if ((event->key() == Qt::Key_Backtab ||
         (event->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier)) &&
        textCursor().currentList()) {
        // Inside a list this key is used up even at depth 1, where nothing moves.
        indentList(-1);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QTextCursor cursor = textCursor();
        // Enter on an empty list line ends the list.
        if (!cursor.hasSelection() && cursor.currentList() && cursor.block().length() == 1) {
            // A block's length includes its closing separator, so a length of 1 means the line has
            // no text.
            toggleList(ListKind::None);
            return;
        }
        // Both values are read before insertBlock, which moves the cursor to the new line. Enter
        // at the end of "Title" gives a body line below it; Enter between "Ti" and "tle" leaves
        // two headings.
        const int level = cursor.blockFormat().headingLevel();
        const bool atEnd = !cursor.hasSelection() && cursor.atBlockEnd();
        // The model has no soft line break: Shift+Enter starts a line too.
        cursor.beginEditBlock();
        cursor.insertBlock();
        // A heading ends with its line: the next line is body text.
        if (level > 0 && atEnd) {
            // insertBlock copies the heading's block format to the new line, including its stored
            // line attributes, so both are undone here. The two character formats are reset as
            // well, or typing would go on at heading size.
            QTextBlockFormat format = cursor.blockFormat();
            format.setHeadingLevel(0);
            format.clearProperty(QuillDeltaParser::kLineAttributesProperty);
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(QTextCharFormat());
            cursor.setCharFormat(QTextCharFormat());
        }
        cursor.endEditBlock();
        setTextCursor(cursor);
        // The editor's typing format is reset after setTextCursor has moved the cursor to the new
        // line, so the reset applies there.
        if (level > 0 && atEnd)
            setCurrentCharFormat(QTextCharFormat());
        ensureCursorVisible();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void QuillTextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    // The base class has handled the release by now, so the selection is final. A drag that ends
    // on a link selects text and does not open it, and in an editable view a click just places the
    // cursor.
    if (!isReadOnly() || textCursor().hasSelection())
        return;
    const QString href = anchorAt(event->position().toPoint());
    if (!href.isEmpty() && isSafeLink(href))
        emit linkActivated(href);
}

// -- Clipboard -----------------------------------------------------------------

QString QuillTextEdit::readableSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return {};
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QString out;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        // A line break is added before each line after the first, not after each line. With "ab"
        // and "cd", a selection from 1 to 4 gives "b", a break and "c", while one from 1 to 3
        // gives just "b", as the second line starts where the selection ends.
        if (block.position() > start)
            out += u'\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = qMax(start, fragment.position());
            const int to = qMin(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            const QString text = fragment.text().mid(from - fragment.position(), to - from);
            const auto embed = customEmbedOf(fragment.charFormat());
            // Equal embeds side by side can share one fragment, so the text is added once per
            // replacement character rather than once per fragment. An embed without a builder adds
            // nothing.
            for (const QChar c : text) {
                if (c != QChar::ObjectReplacementCharacter) {
                    out += c;
                    continue;
                }
                if (embed) {
                    if (const QuillEmbedBuilder *builder = builderFor(embed->type))
                        out += builder->readableText(*embed);
                }
            }
        }
    }
    return out;
}

QMimeData *QuillTextEdit::createMimeDataFromSelection() const
{
    // A plain QMimeData: the editor's own kind fills in its plain text late,
    // from the raw characters, over ours.
    auto *data = new QMimeData;
    data->setText(readableSelection());
    data->setHtml(textCursor().selection().toHtml());
    // The selection as delta JSON, so that pasting into an editor keeps chips
    // and every attribute.
    QTextDocument copy;
    QTextCursor(&copy).insertFragment(textCursor().selection());
    data->setData(QString::fromLatin1(kDeltaMimeType), QuillDeltaParser::documentJson(copy));
    return data;
}

bool QuillTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasFormat(QString::fromLatin1(kDeltaMimeType)) || source->hasHtml() ||
           source->hasText();
}

void QuillTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly())
        return;
    // The richest form is tried first, then HTML, then plain text. Clipboard data of the delta
    // type that does not decode falls through to the next form instead of ending the paste.
    if (source->hasFormat(QString::fromLatin1(kDeltaMimeType))) {
        if (const auto ops = QuillDeltaParser::tryDecodeDelta(
                QString::fromUtf8(source->data(QString::fromLatin1(kDeltaMimeType))))) {
            insertOps(sanitizedPastedOps(*ops));
            return;
        }
    }
    if (source->hasHtml()) {
        insertOps(sanitizedOpsFromHtml(source->html()));
        return;
    }
    if (source->hasText())
        textCursor().insertText(source->text());
}

void QuillTextEdit::insertOps(const QJsonArray &ops)
{
    // Ops that do not form a delta become an empty one, so a malformed paste inserts no text from
    // them.
    Delta delta = Delta::fromJson(ops).value_or(Delta()).normalized();
    std::unique_ptr<QTextDocument> pasted = QuillDeltaParser::documentFromOps(delta.toJson());
    QTextCursor all(pasted.get());
    all.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // The pasted document's final line stands for its closing line feed: a
    // paste of one line adds no line break.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertFragment(QTextDocumentFragment(all));
    cursor.endEditBlock();
    setTextCursor(cursor);
    // Pasted headings and code lines take this editor's sizes and the current theme's code
    // background, whatever look they arrived with.
    refreshBlockStyles();
}

QJsonArray QuillTextEdit::sanitizedOpsFromHtml(const QString &html)
{
    SanitizingDocument document;
    document.setHtml(html);
    // The page is read with the same conversion that documents use, so the loop below filters
    // delta ops and need not know any HTML.
    const Delta read = QuillDeltaParser::deltaFromDocument(document);
    Delta kept;
    for (const DeltaOp &op : read.ops()) {
        if (!op.isTextInsert())
            continue; // images and other objects of the page
        QJsonObject attributes;
        for (auto it = op.attributes.begin(); it != op.attributes.end(); ++it) {
            if (keepsPastedAttribute(it.key()))
                attributes.insert(it.key(), it.value());
        }
        if (attributes.contains(u"link"_s)) {
            // The page's link look (blue, underlined) is the page's.
            attributes.remove(u"color"_s);
            attributes.remove(u"underline"_s);
            if (!isSafeLink(attributes.value(u"link"_s).toString()))
                attributes.remove(u"link"_s);
        }
        // Headings 4 to 6 become level 3, the smallest size the editor draws. A missing header
        // reads as 0, so none is added to body text.
        if (attributes.value(u"header"_s).toInt() > 3)
            attributes.insert(u"header"_s, 3);
        kept.insert(op.text, attributes);
    }
    return kept.toJson();
}

QJsonArray QuillTextEdit::sanitizedPastedOps(const QJsonArray &ops)
{
    // Any program can put this type on the clipboard: what it may carry in is
    // what an HTML paste may, plus the editor's own embeds (chips).
    const auto namesNonRemoteMedia = [](const QJsonValue &insert) {
        const QJsonObject embed = insert.toObject();
        for (const QString &media : {u"image"_s, u"video"_s}) {
            // A media value that is not a string reads as an empty one, which is not a remote
            // picture either, so its op is dropped too.
            if (embed.contains(media) && !isRemotePicture(embed.value(media).toString()))
                return true; // a local file, or a scheme nothing here should open
        }
        return false;
    };
    QJsonArray kept;
    for (const QJsonValue &value : ops) {
        QJsonObject op = value.toObject();
        const QJsonValue insert = op.value(u"insert"_s);
        if (insert.isObject() && namesNonRemoteMedia(insert))
            continue;
        if (op.value(u"attributes"_s).isObject()) {
            QJsonObject attributes = op.value(u"attributes"_s).toObject();
            if (attributes.contains(u"link"_s) &&
                !isSafeLink(attributes.value(u"link"_s).toString()))
                attributes.remove(u"link"_s);
            // An attributes object that has become empty is removed, so the op reads the same as
            // one that never had attributes.
            if (attributes.isEmpty())
                op.remove(u"attributes"_s);
            else
                op.insert(u"attributes"_s, attributes);
        }
        kept.append(op);
    }
    return kept;
}

bool QuillTextEdit::isRemotePicture(const QString &source)
{
    const QUrl url(source, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A relative path has no scheme and a data URI has a different one, so both are refused. The
    // host test also refuses an http address that names no server.
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool QuillTextEdit::isSafeLink(const QString &href)
{
    // Clicks and both paste paths ask this one function, so a link kept by a paste passes the same
    // scheme list again when it is clicked.
    return openableLink(href, kMessageLinkSchemes).has_value();
}

QVariant QuillTextEdit::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return {};
    // Only the program's own pictures are read. A body's image names a file
    // of whoever wrote it or a remote address: neither is read or fetched
    // here (a received message must not make the program open a file of this
    // disk), and both show as a neutral box.
    QImage image = QuillDeltaParser::ownImageResource(name);
    // A null image means the name is not one of the program's own pictures. Wide ones are reduced
    // in proportion, so 1200 by 800 becomes 600 by 400; those up to 600 pixels wide keep their
    // size.
    if (!image.isNull())
        return image.width() > 600 ? image.scaledToWidth(600, Qt::SmoothTransformation) : image;
    QImage box(160, 100, QImage::Format_ARGB32_Premultiplied);
    box.fill(theme().scheme.surfaceContainerHigh);
    return box;
}

} // namespace tavrin

#include "quill_text_edit.moc"

#include "moc_quill_text_edit.cpp"
