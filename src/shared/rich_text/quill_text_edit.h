#pragma once

#include "shared/emoji/quill_color_picker.h"
#include "utils/rich_text/mention_embeds.h"

#include <QColor>
#include <QJsonArray>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>
#include <optional>
#include <vector>

namespace tavrin {

class QuillChangeTracker;

/// Draws one type of custom embed inside the editor. An embed is one character
/// of the text: the builder gives its size and paints it there.
class QuillEmbedBuilder {
public:
    virtual ~QuillEmbedBuilder() = default;
    /// The custom embed type it draws ("mention", "keywordMention", ...).
    [[nodiscard]] virtual QString key() const = 0;
    [[nodiscard]] virtual QSizeF size(const CustomEmbed &embed) const = 0;
    virtual void paint(QPainter &painter, const QRectF &rect, const CustomEmbed &embed) const = 0;
    /// What the embed reads as when copied as plain text.
    [[nodiscard]] virtual QString readableText(const CustomEmbed &embed) const = 0;
};

/// Person mentions as chips; the current user's own mentions in the brand colour.
class MentionEmbedBuilder final : public QuillEmbedBuilder {
public:
    explicit MentionEmbedBuilder(std::optional<QString> currentUserId = std::nullopt);
    [[nodiscard]] QString key() const override;
    [[nodiscard]] QSizeF size(const CustomEmbed &embed) const override;
    void paint(QPainter &painter, const QRectF &rect, const CustomEmbed &embed) const override;
    [[nodiscard]] QString readableText(const CustomEmbed &embed) const override;
    /// True when the builder's user is set, not empty and is the payload's id.
    [[nodiscard]] bool isOwn(const CustomEmbed &embed) const;

private:
    std::optional<QString> m_currentUserId;
};

/// AI keyword mentions as keyword chips.
class KeywordMentionEmbedBuilder final : public QuillEmbedBuilder {
public:
    [[nodiscard]] QString key() const override;
    [[nodiscard]] QSizeF size(const CustomEmbed &embed) const override;
    void paint(QPainter &painter, const QRectF &rect, const CustomEmbed &embed) const override;
    [[nodiscard]] QString readableText(const CustomEmbed &embed) const override;
};

/// Draws a line's style on its characters as the editor shows it: heading
/// sizes, the code font and the code line's background. Marked, so that it
/// comes off when the line's style changes; none of it reaches the delta.
void styleQuillLine(QTextDocument &document, const QTextBlock &block, const QColor &codeBackground);
/// styleQuillLine for every heading and code line; the modified flag and an
/// untouched document's kept delta (quill_loaded_delta.h) stay.
void styleQuillLines(QTextDocument &document, const QColor &codeBackground);

/// The one rich-text editing surface: a document in the delta model (see
/// QuillDeltaParser), inline and line formats, embeds drawn by builders as
/// single characters, and the keyboard a desktop editor has: Ctrl+B/I/U,
/// Ctrl+Z and Ctrl+Shift+Z, Tab and Shift+Tab on list lines. Paste keeps only
/// what the delta model carries and never loads anything from the network.
/// Read-only mode shows the same document selectable and copyable.
class QuillTextEdit final
    : public QTextEdit
    , public ColorAttributeTarget {
    Q_OBJECT
public:
    enum class Inline : quint8 { Bold, Italic, Underline };
    enum class Align : quint8 { Left, Center, Right, Justify };
    enum class ListKind : quint8 { None, Bullet, Ordered };

    explicit QuillTextEdit(QWidget *parent = nullptr);
    ~QuillTextEdit() override;

    /// Builders after the mention and keyword ones; a later builder of the same
    /// key wins.
    void addEmbedBuilder(std::shared_ptr<QuillEmbedBuilder> builder);
    void setCurrentUserId(std::optional<QString> id);

    /// Loads a stored body (delta JSON or plain text); the undo history starts
    /// afresh and the document counts as unchanged.
    void loadBody(const QString &body);
    void loadOps(const QJsonArray &ops);
    /// The canonical delta JSON of the document (QuillDeltaParser::documentJson).
    [[nodiscard]] QByteArray bodyJson() const;
    /// Whether the body differs from what was loaded. It costs what the lines
    /// edited since the last check do, whatever the document's length, so a
    /// listener may run it on every keystroke.
    [[nodiscard]] bool hasChanges() const;
    /// The cheap check for listeners that run on every keystroke: whether
    /// anything was edited since loading (typing and deleting the same text
    /// still counts; `hasChanges` tells them apart when it matters).
    [[nodiscard]] bool isBodyModified() const { return document()->isModified(); }

    /// No toolbar, not editable; text and chips stay selectable and copyable,
    /// links open only with a safe scheme.
    void setReadOnlyMode(bool readOnly);

    // Formatting of the selection (or of the typing position), as the toolbar does it.
    void toggleInline(Inline kind);
    [[nodiscard]] bool isInlineActive(Inline kind) const;
    void setLineAlignment(Align align);
    [[nodiscard]] Align lineAlignment() const;
    /// 0 removes the heading.
    void setHeader(int level);
    [[nodiscard]] int header() const;
    void toggleList(ListKind kind);
    [[nodiscard]] ListKind listKind() const;
    void toggleCodeBlock();
    [[nodiscard]] bool isCodeBlock() const;
    /// Moves the list lines of the selection one level deeper (or back).
    bool indentList(int delta);
    /// Inner spacing around the text area.
    void setTextPadding(const QMargins &padding) { setViewportMargins(padding); }
    /// Draws a line's style (heading size, code font) on its characters again.
    void restyleLine(const QTextBlock &block) { styleBlock(block); }
    /// Inserts a custom embed at the cursor as one character.
    void insertEmbed(const CustomEmbed &embed);

    /// The selection as the clipboard's plain text: embeds in their readable
    /// form (a person's bare name, "#" and a keyword's name).
    [[nodiscard]] QString readableSelection() const;

    // ColorAttributeTarget: "color" and "background" of the selection.
    [[nodiscard]] std::optional<QString> selectionAttribute(const QString &name) const override;
    void applyInlineAttribute(const QString &name, std::optional<QString> value) override;

    /// The builder for a custom embed type, or null.
    [[nodiscard]] const QuillEmbedBuilder *builderFor(const QString &type) const;

    /// Whether a link may be opened or kept on paste: http, https, mailto, tel.
    [[nodiscard]] static bool isSafeLink(const QString &href);
    /// Pasted HTML reduced to what the delta model carries (bold, italic,
    /// underline, strike, colours, headers, lists, safe links); fonts, tables
    /// and images are dropped and nothing is loaded.
    [[nodiscard]] static QJsonArray sanitizedOpsFromHtml(const QString &html);
    /// Pasted delta JSON with what HTML paste keeps: links only with a safe
    /// scheme, pictures and videos only as http(s) addresses (never a local
    /// file); chips and the other attributes as they came.
    [[nodiscard]] static QJsonArray sanitizedPastedOps(const QJsonArray &ops);
    /// An http or https address with a host.
    [[nodiscard]] static bool isRemotePicture(const QString &source);

    /// The clipboard format that carries a selection as delta JSON between editors.
    static constexpr const char *kDeltaMimeType = "application/x-tavrin-delta";

signals:
    /// A link with a safe scheme was activated in read-only mode.
    void linkActivated(const QString &href);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void mergeFormatOnSelection(const QTextCharFormat &format);
    void refreshBlockStyles();
    void styleBlock(const QTextBlock &block);
    void insertOps(const QJsonArray &ops);
    void adoptDocument(std::unique_ptr<QTextDocument> loaded);

    class EmbedObject;
    std::unique_ptr<EmbedObject> m_embedObject;
    std::vector<std::shared_ptr<QuillEmbedBuilder>> m_builders;
    std::unique_ptr<QuillChangeTracker> m_changes;
};

} // namespace tavrin
