#pragma once

#include "shared/rich_text/quill_text_edit.h"

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QGraphicsOpacityEffect;
class QPropertyAnimation;
QT_END_NAMESPACE

namespace tavrin {

class CommonCheckBox;
class QuillTitlePlaceholders;

/// Paints a toolbar icon into a square in the given colour.
using ToolbarIconPainter = std::function<void(QPainter &, const QRectF &, const QColor &)>;

/// One button of the editor toolbar: an icon and what a press does.
class QuillToolbarButton final : public QAbstractButton {
    Q_OBJECT
public:
    QuillToolbarButton(ToolbarIconPainter icon, int iconSize, QWidget *parent = nullptr);
    /// Drawn in the brand colour while the style it stands for is in effect.
    void setActive(bool active);
    [[nodiscard]] bool isActive() const { return m_active; }
    /// The idle colour; default the toolbar's (0xFF979DD6 light, on-surface-variant dark).
    void setIdleColor(std::optional<QColor> color);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ToolbarIconPainter m_icon;
    int m_iconSize;
    bool m_active = false;
    std::optional<QColor> m_idle;
};

/// A caller's extra toolbar button.
struct QuillCustomToolbarButton {
    QString objectName;
    ToolbarIconPainter icon;
    std::function<QString()> tooltip; ///< read on every language change
    std::function<void(QuillToolbarButton *)> onPressed;
    int iconSize = 13;
};

/// A style merged over the placeholder's (`QuillEditorWithToolbar::mergePlaceholderStyle`).
struct QuillPlaceholderStyle {
    std::optional<qreal> size;
    std::optional<bool> italic;
    std::optional<QFont::Weight> weight;
    std::optional<QColor> color;
    bool operator==(const QuillPlaceholderStyle &) const = default;
};

/// The one rich-text editing view: a formatting toolbar over a bordered
/// editor, with an optional header inside the box, overlays, a title mode
/// (the first line a styled title with its own placeholders) and an optional
/// checkbox row. Desktop layout only: the four alignment buttons sit inline,
/// also in a narrow window. The options are fixed at construction.
class QuillEditorWithToolbar final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString placeholder;
        /// Title mode: the blank body's placeholder; default "Write something...".
        std::optional<QString> bodyPlaceholder;
        bool zoomable = false;
        std::vector<QuillCustomToolbarButton> customButtons;
        std::vector<std::shared_ptr<QuillEmbedBuilder>> extraEmbedBuilders;
        /// Drawn over the editor in order (the view takes ownership).
        std::vector<QWidget *> overlays;
        std::optional<int> editorHeight;
        /// The text area takes all the height its column gives it, with no
        /// cap by a share of the window (a sheet whose frame is the editor).
        bool fillsHeight = false;
        bool titleMode = false;
        bool showOptionCheckbox = false;
        std::optional<QString> optionCheckboxLabel;
        bool optionCheckboxValue = false;
        std::function<void(bool)> onOptionCheckboxChanged;
        Qt::Alignment toolbarAlignment = Qt::AlignLeft;
        bool showHeaderButton = false;
        bool showColorButtons = false;
        std::optional<QColor> borderColor;
        int horizontalInset = 12;
        QMargins editorPadding;
        /// Inside the box above the editor, followed by 8 pixels (ownership taken).
        QWidget *header = nullptr;
        std::optional<QuillPlaceholderStyle> placeholderStyle;
        /// With a background the strip takes the full width.
        std::optional<QColor> toolbarBackground;
        QMargins toolbarPadding;
        /// Shows the document only: no toolbar, not editable, selectable.
        bool readOnly = false;
        std::optional<QString> currentUserId;
    };

    explicit QuillEditorWithToolbar(Options options, QWidget *parent = nullptr);
    ~QuillEditorWithToolbar() override;

    [[nodiscard]] QuillTextEdit *editor() const { return m_edit; }
    [[nodiscard]] QWidget *toolbar() const { return m_toolbar; }
    /// The toolbar button of an object name ("bold", "italic", "underline",
    /// "color", "background", "alignLeft", "alignCenter", "alignRight",
    /// "alignJustify", "header", "orderedList", "bulletList", "codeBlock", or a
    /// custom button's), or null.
    [[nodiscard]] QuillToolbarButton *toolbarButton(const QString &name) const;
    [[nodiscard]] CommonCheckBox *optionCheckbox() const { return m_checkbox; }

    /// Title mode: the cursor sits in the title line.
    [[nodiscard]] bool isTitleFocused() const { return m_titleFocused; }
    /// The toolbar strip's opacity now (1 or fading to 0.3 while the title is focused).
    [[nodiscard]] qreal toolbarOpacity() const;
    [[nodiscard]] bool showsTitlePlaceholder() const;
    [[nodiscard]] bool showsBodyPlaceholder() const;
    /// The body placeholder's area in editor-viewport coordinates.
    [[nodiscard]] QRect bodyPlaceholderRect() const;

    [[nodiscard]] qreal zoom() const { return m_zoom; }
    /// Only with `zoomable`: 0.8 to 3.
    void setZoom(qreal zoom);

    /// The placeholder style with `style` merged over it.
    [[nodiscard]] static QuillPlaceholderStyle
    mergePlaceholderStyle(const QuillPlaceholderStyle &base, const QuillPlaceholderStyle &style);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    QuillToolbarButton *addButton(const QString &name, ToolbarIconPainter icon,
                                  std::function<void()> onPressed, int iconSize = 13);
    void refreshToolbarState();
    void updateMaximumHeight();
    void onControllerChanged();
    void applyTitleStyling();
    void applyBodyStyleReset();
    void setTitleFocused(bool focused);
    void showHeaderMenu();

    friend class QuillTitlePlaceholders;

    Options m_options;
    QuillTextEdit *m_edit = nullptr;
    QWidget *m_toolbar = nullptr;
    QWidget *m_box = nullptr;
    QuillTitlePlaceholders *m_placeholders = nullptr;
    CommonCheckBox *m_checkbox = nullptr;
    QGraphicsOpacityEffect *m_toolbarOpacity = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    std::vector<std::pair<QString, QPointer<QuillToolbarButton>>> m_buttons;
    bool m_titleFocused = true;
    bool m_styling = false;
    qreal m_zoom = 1.0;
};

} // namespace tavrin
