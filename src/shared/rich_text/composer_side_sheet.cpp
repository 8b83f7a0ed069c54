/*
 * Lays out the composer sheet as one column, from the close button through the editor, emoji panel
 * and attachment previews to the footer, and opens it together with its close guard. What the user
 * does with attachments leaves through the callbacks in `m_options`; the sheet does not change its
 * lists itself but waits for `setImages` and `setFiles` to bring new ones. Emoji go straight into
 * the editor's document through its text cursor. `openGuardedComposerSheet` depends on its order
 * of steps: build inside the window, detach, open, then attach the guard.
 */
#include "shared/rich_text/composer_side_sheet.h"
#include "shared/rich_text/composer_sheet_metrics.h"

#include "core/async/detached_task.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/emoji/common_emoji_picker.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/modal_route.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPainter>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The colour handed in by the toolbar is ignored; the theme is read at each paint, so the icon
// does not keep the colour of the theme it was created under.
ToolbarIconPainter svgIcon(QString path)
{
    return [path](QPainter &painter, const QRectF &rect, const QColor &) {
        CommonSvg::paint(painter, rect, path, AppColors::idleEditorIcon(theme()));
    };
}

// A widget instead of layout spacing, because it can be hidden together with the panel or preview
// below it and then takes no room.
QWidget *gap(int height)
{
    auto *spacer = new QWidget;
    spacer->setFixedHeight(height);
    return spacer;
}

} // namespace

ComposerEmojiPicker::ComposerEmojiPicker(ProviderContainer &container,
                                         std::function<void(const QString &)> onSelected,
                                         bool desktop, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"composerEmojiPicker"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CommonEmojiPicker::Options options;
    options.onSelected = std::move(onSelected);
    options.height = composerSheetMetrics().emojiPanelHeight;
    options.columns = desktop ? 16 : 8;
    m_picker = new CommonEmojiPicker(container, std::move(options));
    layout->addWidget(m_picker);
    // The same height goes to the inner picker and to this wrapper, so the column can neither
    // stretch nor squeeze the panel.
    setFixedHeight(composerSheetMetrics().emojiPanelHeight);
}

ComposerSideSheet::ComposerSideSheet(ProviderContainer &container, Options options, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_options(std::move(options))
{
    setObjectName(u"composerSideSheet"_s);
    // The sheet is usually made before it is placed: its window is then the
    // application's active one.
    const QWidget *placed =
        parent && parent->window()->isVisible() ? parent : QApplication::activeWindow();
    // Decided once, here: the emoji columns, toolbar alignment and side insets below keep this
    // choice if the window is resized later. With no window to ask, the desktop layout is used.
    const bool desktop = placed ? ScreenSizeUtil::isDesktopSize(placed) : true;
    auto *column = new QVBoxLayout(this);
    const ComposerSheetMetrics m = composerSheetMetrics();
    const AppTheme &t = theme();
    column->setContentsMargins(m.sheetPadding);
    column->setSpacing(0);

    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    auto *close = new IconTapButton(u"assets/svgs/cross_icon.svg"_s, m.closeIcon, std::nullopt);
    close->setObjectName(u"composerClose"_s);
    connect(close, &QAbstractButton::clicked, this, [this] {
        // A host callback replaces the route handling below entirely, which is why
        // `openGuardedComposerSheet` clears it.
        if (m_options.onCloseRequested) {
            m_options.onCloseRequested();
            return;
        }
        // A may-pop of the sheet's route: its close guard, where it has one,
        // takes the request as it takes Escape and a barrier tap.
        for (QWidget *w = this; w; w = w->parentWidget()) {
            if (auto *route = qobject_cast<ModalRoute *>(w)) {
                route->dismiss();
                return;
            }
        }
        closeRouteOf(this);
    });
    bindKitTexts(close,
                 [close](const AppLocalizations &l10n) { close->setToolTip(l10n.uiKitClose()); });
    m_close = close;
    closeRow->addWidget(close);
    column->addLayout(closeRow);
    column->addSpacing(t.spacing.xs);
    if (m_options.topSection)
        column->addWidget(m_options.topSection);
    // Added with or without a top section: without one, the editor starts `xs` plus `md` below the
    // close row.
    column->addSpacing(t.spacing.md);

    QuillEditorWithToolbar::Options editorOptions;
    editorOptions.header = m_options.editorHeader;
    editorOptions.placeholder = m_options.placeholder;
    editorOptions.bodyPlaceholder = m_options.bodyPlaceholder;
    editorOptions.titleMode = m_options.titleMode;
    editorOptions.showOptionCheckbox = true; // without a label: no row
    editorOptions.showHeaderButton = true;
    editorOptions.showColorButtons = true;
    editorOptions.editorPadding = QMargins(0, 0, 0, t.spacing.xxl);
    editorOptions.fillsHeight = true;
    editorOptions.toolbarAlignment = desktop ? Qt::AlignLeft : Qt::AlignHCenter;
    editorOptions.horizontalInset = desktop ? 12 : 0;
    editorOptions.currentUserId = m_options.currentUserId;
    // The names "emoji" and "attach" are the keys by which `emojiButton` and `attachButton` find
    // these buttons again, so they have to be changed in both places.
    editorOptions.customButtons.push_back(
        QuillCustomToolbarButton{u"emoji"_s, svgIcon(u"assets/svgs/laughing_emoji_icon.svg"_s),
                                 [this] { return textsTooltip(true); },
                                 [this](QuillToolbarButton *) { toggleEmojiPanel(); }, 20});
    editorOptions.customButtons.push_back(
        QuillCustomToolbarButton{u"attach"_s, svgIcon(u"assets/svgs/file_attachment_icon.svg"_s),
                                 [this] { return textsTooltip(false); },
                                 [this](QuillToolbarButton *) { openAttachmentPicker(); }, 20});
    m_editor = new QuillEditorWithToolbar(std::move(editorOptions));
    // The only stretching widget in the column, so it gives and takes the height the others need:
    // opening the emoji panel costs it 8 + 300 = 308 pixels.
    column->addWidget(m_editor, 1);

    m_emojiGap = gap(8);
    column->addWidget(m_emojiGap);
    m_emoji = new ComposerEmojiPicker(
        m_container, [this](const QString &emoji) { insertEmoji(emoji); }, desktop);
    column->addWidget(m_emoji);
    m_emojiGap->hide();
    m_emoji->hide();

    // Same values as the editor's `horizontalInset` above, which gives the previews the same side
    // inset as the editor; change both together.
    const int margin = desktop ? 12 : 0;
    m_imageGap = gap(8);
    column->addWidget(m_imageGap);
    // The callbacks look into `m_options` when they are called, and a hook the host left out makes
    // the action do nothing. The add tile opens the same picker as the toolbar's attach button.
    m_imagePreview = new ComposerImagePreview(
        [this](const QString &id) {
            if (m_options.onRemoveAttachment)
                m_options.onRemoveAttachment(id);
        },
        [this] {
            if (m_options.onClearImages)
                m_options.onClearImages();
        },
        [this] { openAttachmentPicker(); });
    auto *imageRow = new QHBoxLayout;
    imageRow->setContentsMargins(margin, 0, margin, 0);
    imageRow->addWidget(m_imagePreview);
    column->addLayout(imageRow);

    m_fileGap = gap(8);
    column->addWidget(m_fileGap);
    m_filePreview = new ComposerFilePreview(
        [this](const QString &id) {
            if (m_options.onRemoveAttachment)
                m_options.onRemoveAttachment(id);
        },
        [this](const QString &id) {
            if (m_options.onRetryUpload)
                m_options.onRetryUpload(id);
        });
    auto *fileRow = new QHBoxLayout;
    fileRow->setContentsMargins(margin, 0, margin, 0);
    fileRow->addWidget(m_filePreview);
    column->addLayout(fileRow);

    // A desktop has no on-screen keyboard: the footer always shows.
    if (m_options.footer) {
        column->addSpacing(t.spacing.lg);
        column->addWidget(m_options.footer);
    }
    // Has to come after both previews and their gaps exist. It also hides the rows whose list is
    // empty at the start.
    setImages(m_options.images);
    setFiles(m_options.files);
    // A theme change only asks for a repaint; the spacings read from `t` above stay as they were
    // at construction.
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

ComposerSideSheet::~ComposerSideSheet() = default;

QString ComposerSideSheet::textsTooltip(bool emoji) const
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    return emoji ? l10n.richTextEmoji() : l10n.richTextAttachFile();
}

// The list replaces the earlier one as a whole. An empty list hides the row and its gap, so the
// column closes up.
void ComposerSideSheet::setImages(const QList<ComposerAttachment> &images)
{
    m_options.images = images;
    m_imagePreview->setImages(images);
    m_imagePreview->setVisible(!images.isEmpty());
    m_imageGap->setVisible(!images.isEmpty());
}

void ComposerSideSheet::setFiles(const QList<ComposerAttachment> &files)
{
    m_options.files = files;
    m_filePreview->setFiles(files);
    m_filePreview->setVisible(!files.isEmpty());
    m_fileGap->setVisible(!files.isEmpty());
}

QuillToolbarButton *ComposerSideSheet::emojiButton() const
{
    return m_editor->toolbarButton(u"emoji"_s);
}

QuillToolbarButton *ComposerSideSheet::attachButton() const
{
    return m_editor->toolbarButton(u"attach"_s);
}

void ComposerSideSheet::toggleEmojiPanel()
{
    const bool open = !m_emoji->isVisible();
    m_emoji->setVisible(open);
    m_emojiGap->setVisible(open);
    // Closing the panel does not give the focus back. `insertEmoji` works without it, since it
    // goes through the text cursor.
    if (open)
        editor()->clearFocus();
}

void ComposerSideSheet::insertEmoji(const QString &emoji)
{
    // The selection is replaced from its start to its end, whichever way it
    // was made (a backwards selection has its anchor after its position).
    QTextCursor cursor = editor()->textCursor();
    // One edit block, so removing the selection and inserting the emoji are undone in one step.
    cursor.beginEditBlock();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    // The end is read from a fresh copy of the editor's cursor, because `setPosition(start)` has
    // already collapsed the selection of the local one. With the anchor at 4 and the position at
    // 1, start is 1 and end is 4, so three characters are replaced.
    cursor.setPosition(editor()->textCursor().selectionEnd(), QTextCursor::KeepAnchor);
    cursor.insertText(emoji);
    cursor.endEditBlock();
    // Cursor positions and `size()` both count UTF-16 units: an emoji of two units inserted at 1
    // leaves the cursor at 3.
    cursor.setPosition(start + int(emoji.size()));
    // `textCursor()` returns a copy, so the editor's own cursor moves only when this one is set.
    editor()->setTextCursor(cursor);
}

void ComposerSideSheet::openAttachmentPicker()
{
    ComposerAttachmentPicker::Context context;
    // The button serves as the anchor the desktop menu is placed against.
    context.anchor = attachButton();
    context.onAdd = [this](PickedAttachment pick) {
        if (m_options.onAddAttachment)
            m_options.onAddAttachment(std::move(pick));
    };
    context.chooser = m_options.chooser;
    context.camera = m_options.camera;
    startDetached(ComposerAttachmentPicker::show(std::move(context)), this, [] {});
}

OpenedComposerSheet openGuardedComposerSheet(ProviderContainer &container, QWidget *context,
                                             ComposerSideSheet::Options options,
                                             ComposerCloseGuard::Hooks hooks)
{
    if (!context)
        return {};
    options.onCloseRequested = nullptr; // the route's may-pop, which the guard takes
    // Made inside the window so that it lays itself out for the window's size
    // class; the route takes it from there.
    auto *sheet = new ComposerSideSheet(container, std::move(options), context->window());
    // The guard is a child of the sheet: it moves with it into the route and is deleted with it.
    auto *guard = new ComposerCloseGuard(sheet, std::move(hooks));
    sheet->setParent(nullptr);
    openWindowSideSheet(sheet, context, kComposerSheetDesktopFraction);
    // Only now do the lookups in `attach` find the route and the right window. Between
    // `setParent(nullptr)` and the opening, the sheet is its own window, and the guard would watch
    // the sheet instead.
    guard->attach();
    return {sheet, guard};
}

} // namespace tavrin

#include "moc_composer_side_sheet.cpp"
