#pragma once

#include "features/chat/presentation/composer/composer_body.h"

#include <QImage>
#include <QList>
#include <QTextEdit>

namespace tavrin {

/// A misspelled word of the compact field, in UTF-16 offsets of its text.
struct MisspelledRange {
    int start = 0;
    int end = 0;
    QString word;

    bool operator==(const MisspelledRange &) const = default;
};

/// The composer's compact field: plain text in which each mention is one chip,
/// one U+FFFC character whose format carries its `InputMention`. Chip and
/// record are one object of the document, so every edit (typing, Backspace,
/// a selection spanning chips, undo) keeps them in step; a placeholder
/// character that arrives without a record (pasted text) is dropped.
/// Keys: Enter asks to send, Shift+Enter breaks the line, Ctrl+V pastes an
/// image when the clipboard holds one and text otherwise; while the mention
/// picker is open Up, Down, Enter, Tab and Escape belong to it. In the
/// line-break mode (the composer's narrow form) every Enter breaks the line
/// and the picker keeps only Escape: its rows are picked by a tap.
class MentionTextField final : public QTextEdit {
    Q_OBJECT
public:
    explicit MentionTextField(QWidget *parent = nullptr);
    ~MentionTextField() override;

    [[nodiscard]] CompactContent content() const;
    /// Replaces text and chips; the caret goes to the end.
    void setContent(const CompactContent &content);
    void clearContent();
    /// Text from outside (a paste, a share from another application) at the
    /// caret, as plain text: never a chip, whatever tokens it spells.
    void insertOutsideText(QString text);
    [[nodiscard]] QList<InputMention> mentions() const;
    /// Whether the text holds something besides white space (a chip counts).
    [[nodiscard]] bool hasText() const;

    /// Replaces the trigger character at `triggerIndex` and the `queryLength`
    /// characters after it by a chip and one space; the caret follows them.
    void insertMentionAt(int triggerIndex, int queryLength, const InputMention &mention);

    void setMisspelledRanges(QList<MisspelledRange> ranges);
    [[nodiscard]] const QList<MisspelledRange> &misspelledRanges() const { return m_misspelled; }

    /// Routed to the picker instead of the text while set.
    void setPickerOpen(bool open) { m_pickerOpen = open; }
    /// Enter breaks the line instead of asking to send.
    void setEnterBreaksLine(bool breaks) { m_enterBreaksLine = breaks; }
    [[nodiscard]] bool enterBreaksLine() const { return m_enterBreaksLine; }
    /// The lines the text takes at the current width.
    [[nodiscard]] int lineCount() const;

    /// The format property that holds a chip's record.
    static constexpr int kMentionProperty = QTextFormat::UserProperty + 0x7101;
    static constexpr int kChipObjectType = QTextFormat::UserObject + 0x71;

signals:
    void sendRequested();
    void imagePasted(QImage image);
    /// The clipboard announced an image that could not be read.
    void unreadableImagePasted();
    void pickerMove(int delta);
    void pickerAccept();
    void pickerDismiss();
    /// Escape outside the picker (ends an edit).
    void escapePressed();
    /// A mouse button went up over the text: the caret or selection is placed.
    void tapped();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    class ChipObject;
    void pasteFromClipboard();
    void refreshMisspelledMarks();

    ChipObject *m_chips = nullptr;
    QList<MisspelledRange> m_misspelled;
    bool m_pickerOpen = false;
    bool m_enterBreaksLine = false;
};

} // namespace tavrin
