/*
 * A plain text editor in which each mention is one placeholder character whose format carries the
 * full record. Content is written as runs of text and chips, and read back by walking the
 * document's fragments, so the document is the single store of mentions. Since a chip counts as
 * one character, trigger positions and misspelled ranges can be used directly as cursor positions.
 * Text from outside passes through one path that strips placeholders, and key presses go to the
 * suggestion picker, if open, before they edit.
 */
#include "features/chat/presentation/composer/mention_text_field.h"

#include "shared/rich_text/mention_chip.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextObjectInterface>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kMentionFieldIdProperty = MentionTextField::kMentionProperty;
constexpr int kMentionFieldNameProperty = MentionTextField::kMentionProperty + 1;
constexpr int kMentionFieldProfileProperty = MentionTextField::kMentionProperty + 2;
constexpr int kMentionFieldKeywordProperty = MentionTextField::kMentionProperty + 3;

// The record travels inside the character format, so deleting, moving or undoing a chip needs no
// separate list to be kept in step.
QTextCharFormat mentionFieldChipFormat(const InputMention &mention)
{
    QTextCharFormat format;
    format.setObjectType(MentionTextField::kChipObjectType);
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    format.setProperty(kMentionFieldIdProperty, mention.id);
    format.setProperty(kMentionFieldNameProperty, mention.name);
    // Set only when there is a profile, so that reading it back can tell a missing profile from an
    // empty one.
    if (mention.profile)
        format.setProperty(kMentionFieldProfileProperty, *mention.profile);
    format.setProperty(kMentionFieldKeywordProperty, mention.keyword);
    return format;
}

InputMention mentionFieldMentionOf(const QTextFormat &format)
{
    InputMention mention;
    mention.id = format.property(kMentionFieldIdProperty).toString();
    mention.name = format.property(kMentionFieldNameProperty).toString();
    if (format.hasProperty(kMentionFieldProfileProperty))
        mention.profile = format.property(kMentionFieldProfileProperty).toString();
    mention.keyword = format.property(kMentionFieldKeywordProperty).toBool();
    return mention;
}

// The id is required as well as the object type, so another object of the same type without a
// record is not taken for a mention.
bool mentionFieldIsChip(const QTextFormat &format)
{
    return format.objectType() == MentionTextField::kChipObjectType &&
           format.hasProperty(kMentionFieldIdProperty);
}

QString mentionFieldWithoutPlaceholders(QString text)
{
    // A placeholder from outside carries no record: it would be a chip of nobody.
    text.remove(QChar(kMentionPlaceholder));
    return text;
}

} // namespace

// Tells Qt's text layout how large a chip is and how it looks. The layout finds the interface
// through the meta-object system, hence the macros and the moc include at the end.
class MentionTextField::ChipObject final
    : public QObject
    , public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        const InputMention mention = mentionFieldMentionOf(format);
        return mention.keyword ? MentionChipSpan::keywordSize(mention.name)
                               : MentionChipSpan::personSize(mention.name);
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                    const QTextFormat &format) override
    {
        const InputMention mention = mentionFieldMentionOf(format);
        // The painter is shared with the rest of the document, so changes made for the chip must
        // not reach the text after it.
        painter->save();
        if (mention.keyword)
            paintKeywordChip(*painter, rect, mention.name, theme());
        else
            paintMentionChip(*painter, rect, mention.name, false, theme());
        painter->restore();
    }
};

MentionTextField::MentionTextField(QWidget *parent)
    : QTextEdit(parent)
    , m_chips(new ChipObject(this))
{
    setAcceptRichText(false);
    // Lets Tab arrive in keyPressEvent(), where an open picker uses it to accept; otherwise it
    // would move the focus.
    setTabChangesFocus(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Without this handler the layout can neither measure nor draw characters of the chip type.
    document()->documentLayout()->registerHandler(kChipObjectType, m_chips);
    document()->setDocumentMargin(2);
}

MentionTextField::~MentionTextField() = default;

CompactContent MentionTextField::content() const
{
    CompactContent out;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // A newline goes between blocks, not after the last one: blocks "a" and "b" give "a\nb".
        if (block != document()->begin())
            out.text += u'\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString text = fragment.text();
            if (!mentionFieldIsChip(format)) {
                out.text += mentionFieldWithoutPlaceholders(text);
                continue;
            }
            // Neighbouring chips of one person share a fragment: one record each.
            const InputMention mention = mentionFieldMentionOf(format);
            for (const QChar c : text) {
                if (c != QChar(kMentionPlaceholder))
                    continue;
                // Text and record are added together, so the nth placeholder in the text belongs
                // to the nth mention; setContent() relies on this order.
                out.text += c;
                out.mentions.append(mention);
            }
        }
    }
    return out;
}

QList<InputMention> MentionTextField::mentions() const
{
    return content().mentions;
}

// Block separators count as spaces, so blank lines alone are no text, while a single chip is.
bool MentionTextField::hasText() const
{
    const QString text = document()->toRawText();
    for (const QChar c : text) {
        if (!c.isSpace())
            return true;
    }
    return false;
}

// Replaces everything with the given content, pairing placeholders with mentions by order. "a", a
// placeholder and "b" with one mention become the run "a", the chip and the run "b".
void MentionTextField::setContent(const CompactContent &content)
{
    clear();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    const QTextCharFormat plain;
    qsizetype runStart = 0;
    qsizetype ordinal = 0;
    const QString &text = content.text;
    // Runs one step past the end so that the text after the last placeholder is written as well.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != QChar(kMentionPlaceholder))
            continue;
        const QString run = text.mid(runStart, i - runStart);
        if (!run.isEmpty())
            cursor.insertText(run, plain);
        // A placeholder with no mention left for it is dropped instead of becoming a chip without
        // a person.
        if (i < text.size() && ordinal < content.mentions.size())
            cursor.insertText(QString(QChar(kMentionPlaceholder)),
                              mentionFieldChipFormat(content.mentions.at(ordinal)));
        if (i < text.size())
            ++ordinal;
        runStart = i + 1;
    }
    cursor.endEditBlock();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    // If the content ends in a chip, the next typed character would otherwise take on the chip's
    // format.
    setCurrentCharFormat(plain);
}

void MentionTextField::clearContent()
{
    // The ranges refer to text that is about to go, so they and their marks are dropped with it.
    m_misspelled.clear();
    setExtraSelections({});
    clear();
    setCurrentCharFormat(QTextCharFormat());
}

// Replaces the trigger character and the query with a chip and a space. In "hi @an" the trigger is
// at 3 and the query is 2 long, so positions 3 to 6 are selected and replaced, as one undo step.
void MentionTextField::insertMentionAt(int triggerIndex, int queryLength,
                                       const InputMention &mention)
{
    // The document counts a final block separator that is not part of the text.
    const int length = document()->characterCount() - 1;
    if (triggerIndex < 0 || triggerIndex > length)
        return;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(triggerIndex);
    // The extra 1 covers the trigger character; the minimum keeps the selection inside the text if
    // the query has become shorter meanwhile.
    cursor.setPosition(std::min(length, triggerIndex + queryLength + 1), QTextCursor::KeepAnchor);
    cursor.insertText(QString(QChar(kMentionPlaceholder)), mentionFieldChipFormat(mention));
    cursor.insertText(u" "_s, QTextCharFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
    setCurrentCharFormat(QTextCharFormat());
}

void MentionTextField::setMisspelledRanges(QList<MisspelledRange> ranges)
{
    m_misspelled = std::move(ranges);
    refreshMisspelledMarks();
}

// Draws the stored ranges as extra selections, which lie over the text and change neither the
// content nor the undo history.
void MentionTextField::refreshMisspelledMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    const int length = document()->characterCount() - 1;
    for (const MisspelledRange &range : std::as_const(m_misspelled)) {
        // After a deletion a range may reach past the text. It is skipped in this pass but stays
        // stored, so a later refresh can show it again.
        if (range.start >= range.end || range.end > length)
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(range.start);
        mark.cursor.setPosition(range.end, QTextCursor::KeepAnchor);
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(theme().scheme.error);
        marks.append(mark);
    }
    setExtraSelections(marks);
}

int MentionTextField::lineCount() const
{
    int lines = 0;
    // Counts wrapped lines, not just blocks. A block that has not been laid out yet reports no
    // lines and is counted as one.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return lines;
}

void MentionTextField::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    // Sent after the base class has handled the release, so a listener sees the settled cursor and
    // selection.
    emit tapped();
}

// The order of the checks is the rule here: an open picker comes first, then Enter, paste and
// Escape, and what is left is ordinary typing.
void MentionTextField::keyPressEvent(QKeyEvent *event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // In a field where Enter breaks the line, the picker claims just Escape; arrows, Tab and Enter
    // keep editing the text.
    if (m_pickerOpen && m_enterBreaksLine && event->key() == Qt::Key_Escape) {
        emit pickerDismiss();
        return;
    }
    if (m_pickerOpen && !m_enterBreaksLine) {
        switch (event->key()) {
        case Qt::Key_Up: emit pickerMove(-1); return;
        case Qt::Key_Down: emit pickerMove(1); return;
        case Qt::Key_Tab: emit pickerAccept(); return;
        case Qt::Key_Escape: emit pickerDismiss(); return;
        default: break;
        }
        // Checked before Shift is looked at, so Shift+Enter also accepts while the picker is open.
        if (enter) {
            emit pickerAccept();
            return;
        }
    }
    if (enter) {
        if (shift || m_enterBreaksLine) {
            // A real line break: QTextEdit's own Shift+Enter writes U+2028,
            // which the body would carry as a stray separator.
            textCursor().insertBlock(QTextBlockFormat(), QTextCharFormat());
            ensureCursorVisible();
        } else {
            emit sendRequested();
        }
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteFromClipboard();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        emit escapePressed();
        return;
    }
    // Typed or composed key text may hold a placeholder; it is removed, and the rest goes in with
    // a plain format.
    if (event->text().contains(QChar(kMentionPlaceholder))) {
        const QString text = mentionFieldWithoutPlaceholders(event->text());
        if (!text.isEmpty())
            textCursor().insertText(text, QTextCharFormat());
        return;
    }
    // Typing right after a chip must not continue its format.
    if (mentionFieldIsChip(currentCharFormat()))
        setCurrentCharFormat(QTextCharFormat());
    QTextEdit::keyPressEvent(event);
}

void MentionTextField::pasteFromClipboard()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return;
    // An image wins when the clipboard offers both image and text. An image that can't be decoded
    // has its own signal, and its text is not pasted instead.
    if (mime->hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        if (image.isNull())
            emit unreadableImagePasted();
        else
            emit imagePasted(image);
        return;
    }
    insertFromMimeData(mime);
}

bool MentionTextField::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

// Overrides the base class so that dropped text takes the same cleaning path as pasted text.
void MentionTextField::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText())
        insertOutsideText(source->text());
}

void MentionTextField::insertOutsideText(QString text)
{
    text = mentionFieldWithoutPlaceholders(std::move(text));
    // Both Unicode separators become newlines, which the cursor turns into real blocks that
    // content() reads back as "\n".
    text.replace(QChar(QChar::LineSeparator), u'\n')
        .replace(QChar(QChar::ParagraphSeparator), u'\n');
    QTextCursor cursor = textCursor();
    // Inserting through the cursor replaces the current selection, and the plain format keeps a
    // neighbouring chip's record off the new text.
    cursor.insertText(text, QTextCharFormat());
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Copies chips as readable names, such as "@Ann" for a member named Ann, so their ids and profiles
// do not leave the field. Pasted back, they are ordinary text.
QMimeData *MentionTextField::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    QString readable;
    for (int pos = cursor.selectionStart(); pos < cursor.selectionEnd(); ++pos) {
        const QChar c = document()->characterAt(pos);
        if (c == QChar(kMentionPlaceholder)) {
            QTextCursor at(document());
            // charFormat() describes the character before the cursor, so the cursor stands one
            // past the chip.
            at.setPosition(pos + 1);
            const QTextCharFormat format = at.charFormat();
            if (mentionFieldIsChip(format)) {
                const InputMention mention = mentionFieldMentionOf(format);
                readable += (mention.keyword ? u"#"_s : u"@"_s) + mention.name;
            }
        } else if (c == QChar(QChar::ParagraphSeparator)) {
            readable += u'\n';
        } else {
            readable += c;
        }
    }
    // The caller takes ownership, as Qt expects of this override.
    auto *mime = new QMimeData;
    mime->setText(readable);
    return mime;
}

} // namespace tavrin

#include "mention_text_field.moc"

#include "moc_mention_text_field.cpp"
