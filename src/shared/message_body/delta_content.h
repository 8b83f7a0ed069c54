#pragma once

#include "shared/message_body/delta_content_inputs.h"
#include "shared/message_body/delta_content_layout.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tavrin {

class DeltaContentContext;
class QuillTextEdit;

/// The one read-only view of a message body. Full mode (no `maxLines`):
/// every line, tappable links, chips, selection, and block-formatted bodies
/// through the read-only rich view. Preview mode: at most `maxLines` lines,
/// line breaks flattened, links drawn but not opened. Other bodies are
/// painted from the shared layout cache, with a one-entry memo: rebuilding
/// with equal inputs and environment keeps the very same layout.
///
/// Links open only with http, https, mailto or tel; the target shows in a
/// tooltip, and a link whose text differs from its target asks first.
/// Right-click on a link offers its copy entry when `selectable`.
class DeltaContent final : public QWidget {
    Q_OBJECT
public:
    explicit DeltaContent(DeltaContentInputs inputs, QWidget *parent = nullptr);
    DeltaContent(DeltaContentInputs inputs, DeltaContentContext &context,
                 QWidget *parent = nullptr);
    ~DeltaContent() override;

    [[nodiscard]] const DeltaContentInputs &inputs() const { return m_inputs; }
    /// The environment of the last build.
    [[nodiscard]] const DeltaContentEnvironment &environment() const { return m_environment; }
    /// The painted layout; null while the block-formatted view is shown.
    [[nodiscard]] DeltaLayoutPtr currentLayout() const { return m_layout; }
    /// The read-only rich view of a block-formatted body, else null.
    [[nodiscard]] QuillTextEdit *richView() const;
    [[nodiscard]] bool isSelectionEnabled() const { return m_environment.selectable; }

    /// The selected text as copied (chips as names), empty without selection.
    [[nodiscard]] QString selectedText() const;
    /// The view's link, chip or text at a point of the widget.
    [[nodiscard]] DeltaHit hitAt(QPoint point) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    /// Rebuilds from the current environment; a no-op when nothing changed.
    void rebuild();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    [[nodiscard]] DeltaContentEnvironment currentEnvironment() const;
    [[nodiscard]] int layoutWidth() const;
    void applyLayout(DeltaLayoutPtr layout);
    void showBlockView();
    void activateLink(int index);
    void showLinkMenu(int index, QPoint globalPos);
    void showTextMenu(QPoint globalPos);
    void copySelection();

    DeltaContentInputs m_inputs;
    QPointer<DeltaContentContext> m_context;
    DeltaContentEnvironment m_environment;
    bool m_hasBuilt = false;
    DeltaLayoutPtr m_layout;
    QPointer<QuillTextEdit> m_richView;
    std::optional<DeltaTextRange> m_selection;
    int m_pressedLink = -1;
    int m_hoveredLink = -1;
    bool m_selecting = false;
};

} // namespace tavrin
