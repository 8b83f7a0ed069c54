/*
 * Builds a small form around one plain text field and keeps its parts in step with three flags:
 * loading, saving and refused. setBody() turns the stored body into display text and keeps the
 * result in m_source, which later helps turn the user's text back into tokens when submit() hands
 * it to the host. Each setter changes its flag and then calls refresh(), which alone decides what
 * is visible. The form never closes itself or saves: its buttons only call the host's callbacks.
 */
#include "features/chat/presentation/message_view/inline_message_editor.h"

#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// A flat text button in one colour.
class InlineEditorTextButton final : public QPushButton {
public:
    InlineEditorTextButton(QColor color, QWidget *parent)
        : QPushButton(parent)
        , m_color(color)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
    }
    void setColor(QColor c)
    {
        m_color = std::move(c);
        update();
    }

protected:
    // Draws nothing but the centred label, so the style adds no frame or pressed look. The theme's
    // disabled colour replaces m_color while the button is disabled.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const AppTheme &t = theme();
        p.setFont(t.font(t.text.labelLarge));
        p.setPen(isEnabled() ? m_color : t.disabledColor);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    QSize sizeHint() const override
    {
        const AppTheme &t = theme();
        const QFontMetrics fm(t.font(t.text.labelLarge));
        // Measured with the same font paintEvent() uses; the extra 16 and 8 leave 8 px at each
        // side and 4 px above and below the text.
        return {fm.horizontalAdvance(text()) + 16, fm.height() + 8};
    }

private:
    QColor m_color;
};

} // namespace

InlineMessageEditor::InlineMessageEditor(Options options, QWidget *parent)
    : QWidget(parent)
    , m_o(std::move(options))
    , m_field(new QPlainTextEdit(this))
    , m_spinnerBox(new QWidget(this))
    , m_refusal(new QLabel(this))
    , m_cancel(new InlineEditorTextButton(theme().scheme.error, this))
    , m_update(new InlineEditorTextButton(theme().colors.brand, this))
    , m_updateSpinner(new AppLoadingIndicator(16, std::nullopt, 2, this))
{
    setObjectName(QStringLiteral("inlineMessageEditor"));
    const AppLocalizations &texts = AppLocalizations::of(parent ? parent : this);
    m_field->setObjectName(QStringLiteral("inlineEditField"));
    // The filter must sit on the field, since key presses go to the focused field and not to this
    // widget first.
    m_field->installEventFilter(this);
    m_field->setFont(bubbleTextStyles(theme()).body);
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::Base, theme().scheme.surface);
    fieldPalette.setColor(QPalette::Text, theme().scheme.onSurface);
    m_field->setPalette(fieldPalette);
    auto *refusalLabel = static_cast<QLabel *>(m_refusal);
    QPalette refusalPalette = refusalLabel->palette();
    refusalPalette.setColor(QPalette::WindowText, bubbleOnSurfaceVariant(theme()));
    refusalLabel->setPalette(refusalPalette);
    auto *spinnerLayout = new QHBoxLayout(m_spinnerBox);
    spinnerLayout->addWidget(new AppLoadingIndicator(24, std::nullopt, 3, m_spinnerBox), 0,
                             Qt::AlignCenter);
    m_spinnerBox->setObjectName(QStringLiteral("inlineEditLoading"));
    m_spinnerBox->setMinimumHeight(80);
    auto *refusal = static_cast<QLabel *>(m_refusal);
    refusal->setObjectName(QStringLiteral("inlineEditRefusal"));
    refusal->setWordWrap(true);
    refusal->setText(texts.messageViewFormattedEditRefused());
    m_cancel->setObjectName(QStringLiteral("inlineEditCancel"));
    m_cancel->setText(texts.messageViewCancel());
    m_update->setObjectName(QStringLiteral("inlineEditUpdate"));
    m_update->setText(texts.messageViewUpdate());
    m_updateSpinner->setObjectName(QStringLiteral("inlineEditSaving"));
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_o.onCancel)
            m_o.onCancel();
    });
    connect(m_update, &QAbstractButton::clicked, this, [this] { submit(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(theme().spacing.sm);
    column->addWidget(m_field);
    column->addWidget(m_spinnerBox);
    column->addWidget(m_refusal);
    auto *row = new QHBoxLayout;
    row->setSpacing(theme().spacing.sm);
    row->addStretch();
    row->addWidget(m_cancel);
    row->addWidget(m_update);
    row->addWidget(m_updateSpinner);
    column->addLayout(row);
    refresh();
}

InlineMessageEditor::~InlineMessageEditor() = default;

void InlineMessageEditor::setBody(const QString &body)
{
    // The refusal is decided first: a refused body leaves both m_source and the field empty. For
    // an accepted body, m_source and the shown text must come from the same conversion, because
    // textToSubmit() restores mentions against m_source.
    m_refused = bodyNeedsRichEditor(body);
    m_source = m_refused ? EditDisplayText{} : editDisplayText(body);
    m_field->setPlainText(m_source.text);
    m_field->moveCursor(QTextCursor::End);
    refresh();
}

void InlineMessageEditor::setLoadingFullText(bool loading)
{
    m_loading = loading;
    refresh();
}

void InlineMessageEditor::setSaving(bool saving)
{
    m_saving = saving;
    refresh();
}

QString InlineMessageEditor::text() const
{
    return m_field->toPlainText();
}

QString InlineMessageEditor::textToSubmit() const
{
    return restoreMentionTokens(text(), m_source);
}

void InlineMessageEditor::refresh()
{
    // Loading wins over refusal: with both set only the spinner box shows, and the refusal appears
    // once loading ends. While loading, "Update" stays visible but disabled; while saving, the
    // small spinner takes its place in the row. "Cancel" is not touched here, so it remains
    // available in each state.
    m_field->setVisible(!m_loading && !m_refused);
    m_spinnerBox->setVisible(m_loading);
    m_refusal->setVisible(m_refused && !m_loading);
    m_update->setVisible(!m_saving && !m_refused);
    m_update->setEnabled(!isBusy());
    m_updateSpinner->setVisible(m_saving);
}

void InlineMessageEditor::submit()
{
    // A submit leaves m_saving as it is; setSaving() has to report when a save begins and ends.
    if (isBusy() || m_refused || !m_o.onSubmit)
        return;
    m_o.onSubmit(textToSubmit());
}

bool InlineMessageEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the keypad carries KeypadModifier, so that bit is masked out to treat both keys
        // alike. Shift+Enter and other combinations keep their modifier and go on to the field's
        // own handling.
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if (enter && mods == Qt::NoModifier) {
            // A line break in place of the selection; never a save.
            QTextCursor cursor = m_field->textCursor();
            cursor.insertText(QStringLiteral("\n"));
            m_field->setTextCursor(cursor);
            // Marks the key as handled; passing it on would let the field insert a second break.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin

#include "moc_inline_message_editor.cpp"
