/*
 * Lets the user pick attachments and shows the picked ones as image tiles and file cards.
 * ComposerAttachmentPicker::show offers a menu on desktop sizes and a bottom sheet otherwise; both
 * yield a short string that runChoice turns into a file chooser or a camera capture, and the
 * results reach the caller through onAdd. The previews hold no attachment state of their own:
 * setImages and setFiles throw the old widgets away and build new ones from the list they get,
 * while clicks go back to the owner as attachment ids. The picking steps are coroutines, so the
 * anchor widget is watched through a QPointer and tested again after a wait.
 */
#include "shared/rich_text/composer_attachments.h"
#include "shared/rich_text/composer_sheet_metrics.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/elided_label.h"
#include "shared/controls/kit_texts.h"
#include "shared/decoration/dotted_border_painter.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/logging.h"
#include "shared/navigation/modal_route.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/icons/file_extension_icon_util.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <QCoroCore>
#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kPickerComponent = u"ComposerAttachmentPicker";
constexpr int kTile = 70;
constexpr int kTileGap = 8;
constexpr int kCardGap = 8;

// A widget that reports a left click.
class Tappable : public QWidget {
public:
    explicit Tappable(std::function<void()> onTap, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the widget is ignored, so the user can cancel a click by dragging off
        // it. The callback may retire this very widget, which is why nothing follows the call.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// One image: the thumbnail under a dark layer, a red border when its upload
// failed, a spinner while it runs and otherwise the remove badge.
class ImageTile final : public Tappable {
public:
    // The tile works on its own copy of the attachment, and the picture and spinner are settled
    // here once. A change of upload state therefore needs a new tile, which setImages provides.
    ImageTile(const ComposerAttachment &image, std::function<void()> onTap)
        : Tappable(std::move(onTap))
        , m_image(image)
    {
        setObjectName(u"composerImageTile"_s);
        setFixedSize(kTile, kTile);
        // A remote path is not loaded, so the thumbnail stays null and paintEvent fills the tile
        // with a plain colour instead.
        if (!isRemote(image.path)) {
            QImageReader reader(image.path);
            reader.setAutoTransform(true);
            const qreal ratio = qApp->devicePixelRatio();
            // The size is asked for before decoding so that a large picture can be read straight
            // at tile size. At a pixel ratio of 2 the target is 140 by 140, and a 4000 by 2000
            // picture is read as 280 by 140. The size is the one before automatic rotation, but
            // the tile is square, so a turned picture still covers it.
            const QSize original = reader.size();
            // If the reader cannot tell the size in advance, the picture is read at full size and
            // scaled when painted.
            if (original.isValid()) {
                const QSize target =
                    original.scaled(QSize(kTile, kTile) * ratio, Qt::KeepAspectRatioByExpanding);
                reader.setScaledSize(target);
            }
            m_thumbnail = reader.read();
        }
        if (busy()) {
            auto *spinner = new AppLoadingIndicator(30, AppColors::paleFieldBorder(), 3, this);
            spinner->setGeometry((kTile - 30) / 2, (kTile - 30) / 2, 30, 30);
        }
    }

    // Both the constructor and paintEvent ask this, so the spinner and the remove badge exclude
    // each other. A failed upload is not busy and keeps its badge.
    [[nodiscard]] bool busy() const
    {
        return m_image.state == UploadState::Pending || m_image.state == UploadState::Uploading;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &current = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        const QRectF box(rect());
        clip.addRoundedRect(box, 8, 8);
        // The rounded clip is meant for the picture and the dark layer. It is lifted again by
        // restore() before the border and badge are drawn.
        painter.save();
        painter.setClipPath(clip);
        if (!m_thumbnail.isNull()) {
            // Scales to cover the tile and centres the overflow: a 280 by 140 thumbnail becomes
            // 140 by 70 and starts at x = (70 - 140) / 2 = -35, so 35 pixels are cut off on either
            // side.
            const QSizeF size =
                QSizeF(m_thumbnail.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(QPointF((box.width() - size.width()) / 2,
                                             (box.height() - size.height()) / 2),
                                     size),
                              m_thumbnail);
        } else {
            painter.fillRect(box, current.scheme.surfaceContainerHigh);
        }
        painter.fillRect(box, AppColors::thumbnailScrim());
        painter.restore();
        if (m_image.state == UploadState::Failed) {
            painter.setPen(QPen(AppColors::failureRed(), 2));
            painter.setBrush(Qt::NoBrush);
            // A pen straddles its path, so the 2 pixel border is drawn 1 pixel inside the edge to
            // stay whole.
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
        }
        if (!busy()) {
            // The badge is paint, not a widget of its own: a click anywhere on the tile runs the
            // same callback.
            const QRectF badge(box.center().x() - 13.5, box.center().y() - 13.5, 27, 27);
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::disconnectBadge());
            painter.drawEllipse(badge);
            CommonSvg::paint(painter, badge.adjusted(6, 6, -6, -6), u"assets/svgs/trash_icon.svg"_s,
                             AppColors::failureRed());
        }
    }

private:
    // Anything without one of these two prefixes is treated as a local file and handed to the
    // image reader.
    static bool isRemote(const QString &path)
    {
        return path.startsWith(u"http://"_s) || path.startsWith(u"https://"_s);
    }

    ComposerAttachment m_image;
    QImage m_thumbnail;
};

// The dotted tile that follows the images. It has its own object name, so
// ComposerImagePreview::tiles() does not pick it up and it survives a rebuild of the row.
class AddTile final : public Tappable {
public:
    explicit AddTile(std::function<void()> onTap)
        : Tappable(std::move(onTap))
    {
        setObjectName(u"composerAddImageTile"_s);
        setFixedSize(kTile, kTile);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        DottedBorderPainter border{AppColors::neutralOutline(), 1.5, 4, 4, 8};
        border.paint(painter, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
        const QRectF plus(rect().center().x() - 12.5, rect().center().y() - 12.5, 25, 25);
        CommonSvg::paint(painter, plus, u"assets/svgs/add_icon.svg"_s,
                         appColors(theme()).primaryText);
    }
};

// The round button that clears the images. Its size is read from the sheet metrics at
// construction, and the circle fills that size with the icon 8 pixels in from the edges.
class ClearAllButton final : public Tappable {
public:
    explicit ClearAllButton(std::function<void()> onTap)
        : Tappable(std::move(onTap))
    {
        setObjectName(u"composerClearImages"_s);
        setFixedSize(composerSheetMetrics().clearAllButton);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::disconnectBadge());
        painter.drawEllipse(QRectF(rect()));
        CommonSvg::paint(painter, QRectF(rect()).adjusted(8, 8, -8, -8),
                         u"assets/svgs/trash_icon.svg"_s, AppColors::failureRed());
    }
};

// The card of one file: kind icon, name, size, progress or "Retry", remove cross.
class FileCard final : public QWidget {
public:
    // The card is built once from the attachment as it is now. Just the failed flag is kept,
    // because paintEvent needs it for the border; any other change of state or progress shows up
    // when setFiles builds a new card.
    FileCard(const ComposerAttachment &file, std::function<void()> onRemove,
             std::function<void()> onRetry)
        : m_failed(file.state == UploadState::Failed)
    {
        setObjectName(u"composerFileCard"_s);
        const AppTheme &current = theme();
        const ComposerSheetMetrics m = composerSheetMetrics();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(SpacingTokens::all(current.spacing.sm));
        row->setSpacing(0);
        row->setAlignment(Qt::AlignTop);

        auto *kind = new QWidget;
        kind->setFixedSize(m.fileKindBox);
        auto *kindLayout = new QVBoxLayout(kind);
        kindLayout->setContentsMargins(SpacingTokens::all(current.spacing.sm));
        kindLayout->addWidget(
            new CommonSvg(FileExtensionIconUtil::iconFor(QStringView(file.name)), m.fileKindIcon));
        // A plain child widget paints no background by default. With auto fill on, it is filled
        // with the palette's Window colour, which is replaced below on a copy of the palette.
        kind->setAutoFillBackground(true);
        QPalette kindPalette = kind->palette();
        kindPalette.setColor(QPalette::Window, current.scheme.surfaceContainerHigh);
        kind->setPalette(kindPalette);
        row->addWidget(kind, 0, Qt::AlignTop);
        row->addSpacing(current.spacing.sm);

        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        // The card's width is its column's share of the row, whatever the name.
        auto *name = new ElidedLabel(file.name);
        name->setObjectName(u"composerFileName"_s);
        name->setFont(current.font(current.text.caption.withWeight(QFont::DemiBold)));
        // The label may cut a long name short, so the tooltip carries the whole of it.
        name->setToolTip(file.name);
        column->addWidget(name);
        column->addSpacing(m.fileLineGap);
        auto *size = new QLabel(composerFileSizeText(file.size));
        size->setObjectName(u"composerFileSize"_s);
        size->setFont(current.font(current.text.labelSmall.withWeight(QFont::Normal)));
        QPalette sizePalette = size->palette();
        sizePalette.setColor(QPalette::WindowText, current.scheme.onSurfaceVariant);
        size->setPalette(sizePalette);
        column->addWidget(size);
        // The bar belongs to a running upload. A pending file shows its size alone, since it has
        // no progress to report yet.
        if (file.state == UploadState::Uploading) {
            column->addSpacing(m.progressGap);
            auto *bar = new ProgressLine(file.progress);
            bar->setObjectName(u"composerFileProgress"_s);
            column->addWidget(bar);
        }
        // The retry callback is handed over in this branch alone, so a card that has not failed
        // has no way to trigger it.
        if (m_failed) {
            column->addSpacing(m.fileLineGap);
            auto *retry = new TappableLabel(std::move(onRetry));
            retry->setObjectName(u"composerFileRetry"_s);
            bindKitTexts(retry, [retry](const AppLocalizations &l10n) {
                retry->setText(l10n.richTextRetry());
            });
            retry->setFont(current.font(current.text.labelSmall.withWeight(QFont::DemiBold)));
            QPalette retryPalette = retry->palette();
            retryPalette.setColor(QPalette::WindowText, AppColors::failureRed());
            retry->setPalette(retryPalette);
            column->addWidget(retry, 0, Qt::AlignLeft);
        }
        // Takes up the spare height. layoutCards makes the cards as tall as the tallest one, and
        // without this the lines of a shorter card would spread apart.
        column->addStretch(1);
        row->addLayout(column, 1);
        row->addSpacing(current.spacing.xs);
        auto *remove = new CrossButton(std::move(onRemove));
        remove->setObjectName(u"composerFileRemove"_s);
        row->addWidget(remove, 0, Qt::AlignTop);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &current = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The border is inset by half its width to keep it inside the card: 0.75 for a failed file
        // and 0.5 otherwise.
        const qreal stroke = m_failed ? 1.5 : 1;
        painter.setPen(QPen(m_failed ? AppColors::failureRed() : current.scheme.outline, stroke));
        painter.setBrush(current.scheme.surfaceContainerLow);
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), 5, 5);
    }

private:
    class ProgressLine final : public QWidget {
    public:
        // The clamp keeps the filled part within the track, whatever the upload reports: 1.2 is
        // drawn as a full bar and -0.1 as an empty one.
        explicit ProgressLine(double progress)
            : m_progress(qBound(0.0, progress, 1.0))
        {
            setFixedHeight(composerSheetMetrics().progressHeight);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            const AppTheme &current = theme();
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(current.scheme.surfaceContainerHighest);
            painter.drawRoundedRect(QRectF(rect()), 1.5, 1.5);
            painter.setBrush(appColors(current).brand);
            // The fill is a share of the current width, so it follows a resize: at 0.25 a bar 200
            // pixels wide is filled for 50.
            painter.drawRoundedRect(QRectF(0, 0, width() * m_progress, height()), 1.5, 1.5);
        }

    private:
        double m_progress;
    };

    // It needs the text handling of ElidedLabel as its base, so it carries its own click callback
    // instead of deriving from Tappable.
    class TappableLabel final : public ElidedLabel {
    public:
        explicit TappableLabel(std::function<void()> onTap)
            : m_onTap(std::move(onTap))
        {
            setCursor(Qt::PointingHandCursor);
        }

    protected:
        void mouseReleaseEvent(QMouseEvent *event) override
        {
            if (event->button() == Qt::LeftButton && m_onTap)
                m_onTap();
        }

    private:
        std::function<void()> m_onTap;
    };

    // The button takes its size from the metrics, while the cross stays 12 pixels large and 2
    // pixels from the top left corner.
    class CrossButton final : public Tappable {
    public:
        explicit CrossButton(std::function<void()> onTap)
            : Tappable(std::move(onTap))
        {
            setFixedSize(composerSheetMetrics().removeButton);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            CommonSvg::paint(painter, QRectF(2, 2, 12, 12), u"assets/svgs/cross_icon.svg"_s,
                             theme().scheme.onSurfaceVariant);
        }
    };

    bool m_failed;
};

// The desktop menu: two entries; a choice runs `onChoice` (the pick may go
// on after the menu is gone). Finishes when the menu closes.
QCoro::Task<> showMenu(QPointer<QWidget> anchor, QRect position,
                       std::function<void(QString)> onChoice)
{
    // The menu is a child of the anchor and also deletes itself once closed. Nothing here may
    // touch it after the wait at the end.
    auto *menu = new QMenu(anchor);
    menu->setObjectName(u"composerAttachmentMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A narrow button must not squeeze the entries: a position 41 wide still gives a menu of at
    // least 150.
    menu->setMinimumWidth(qMax(150, position.width()));
    const AppLocalizations &l10n = AppLocalizations::of(anchor);
    const AppTheme &current = theme();
    const auto icon = [&current](const QString &path) {
        QPixmap pixmap(20, 20);
        // A new pixmap has undefined contents, so it must be cleared before the icon is drawn over
        // it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        CommonSvg::paint(painter, QRectF(0, 0, 20, 20), path, appColors(current).primaryText);
        return QIcon(pixmap);
    };
    QAction *image =
        menu->addAction(icon(u"assets/svgs/image_plus_icon.svg"_s), l10n.richTextAttachImage());
    // The entry is identified by this untranslated value, which runChoice compares; the visible
    // text changes with the language.
    image->setData(u"image"_s);
    QAction *files = menu->addAction(icon(u"assets/svgs/file_attachment_icon.svg"_s),
                                     l10n.richTextAttachFiles());
    files->setData(u"files"_s);
    // The choice leaves through the callback rather than as the result of the task, so the task
    // ends the same way whether an entry was picked or the menu was dismissed.
    QObject::connect(
        menu, &QMenu::triggered, menu,
        [onChoice = std::move(onChoice)](QAction *action) { onChoice(action->data().toString()); });
    // The screen may move the menu to keep it visible; the asked-for place stays readable.
    menu->setProperty("positionRect", position);
    // popup() returns at once, and the wait for aboutToHide is what keeps this task running until
    // the menu closes.
    menu->popup(position.topLeft());
    co_await qCoro(menu, &QMenu::aboutToHide);
}

// The narrow-window sheet: a cross and the options; a tap closes the sheet
// with the option's value.
QWidget *optionSheet(const AppLocalizations &l10n, bool camera)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(u"composerAttachmentSheet"_s);
    const ComposerSheetMetrics m = composerSheetMetrics();
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(m.pickerPadding);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    // The route is looked up at click time because the sheet has no parent while it is being
    // built; it gets its place inside a route later. Closing with no value is what show() reads as
    // no choice.
    auto *close = new Tappable([sheet] {
        for (QWidget *w = sheet; w; w = w->parentWidget()) {
            if (auto *route = qobject_cast<ModalRoute *>(w)) {
                route->close(std::nullopt);
                return;
            }
        }
    });
    close->setObjectName(u"composerAttachmentSheetClose"_s);
    const QSize closeBox(t.iconSize.lg, t.iconSize.lg);
    close->setFixedSize(closeBox);
    auto *closeIcon = new CommonSvg(u"assets/svgs/cross_icon.svg"_s, closeBox, std::nullopt, close);
    closeIcon->setAdaptiveColor(true);
    // The icon covers the whole button, so it lets mouse events through to the Tappable below it.
    closeIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    closeRow->addWidget(close);
    column->addLayout(closeRow);
    column->addSpacing(t.spacing.lg);
    auto *options = new QHBoxLayout;
    // The helper may capture by reference because it is used before this function returns. The
    // click handler inside it runs much later and so copies the sheet pointer and the value.
    const auto add = [&](const QString &value, const QString &label, const QString &iconPath) {
        auto *option = new Tappable([sheet, value] {
            for (QWidget *w = sheet; w; w = w->parentWidget()) {
                if (auto *route = qobject_cast<ModalRoute *>(w)) {
                    route->close(QVariant(value));
                    return;
                }
            }
        });
        // The value becomes part of the name, as in "composerAttachOption_image".
        option->setObjectName(u"composerAttachOption_"_s + value);
        auto *optionColumn = new QVBoxLayout(option);
        optionColumn->setContentsMargins(0, 0, 0, 0);
        auto *square = new QWidget;
        square->setFixedSize(m.optionTile);
        square->setAutoFillBackground(true);
        QPalette palette = square->palette();
        palette.setColor(QPalette::Window, appColors(theme()).tintedSurface);
        square->setPalette(palette);
        auto *squareLayout = new QVBoxLayout(square);
        // The icon sits in the middle of its tile.
        const int inset = (m.optionTile.width() - m.optionIcon.width()) / 2;
        // The margin comes from the widths but is used on all four sides, so the centring relies
        // on a square tile and icon. For example, a tile of 60 and an icon of 24 would give 18.
        squareLayout->setContentsMargins(SpacingTokens::all(inset));
        auto *icon = new CommonSvg(iconPath, m.optionIcon, appColors(theme()).primaryText);
        squareLayout->addWidget(icon);
        optionColumn->addWidget(square, 0, Qt::AlignHCenter);
        optionColumn->addSpacing(t.spacing.sm);
        auto *text = new QLabel(label);
        text->setAlignment(Qt::AlignHCenter);
        optionColumn->addWidget(text);
        // Clicks on the square, icon or text then go straight to the option. The search covers
        // nested children, but a widget becomes a child when it is added to a layout, so this has
        // to come after the last addWidget.
        for (QWidget *child : option->findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        options->addWidget(option, 1);
    };
    // The values here must match the strings that runChoice knows. The camera option is left out
    // when the caller supplied no camera.
    add(u"image"_s, l10n.richTextAttachImage(), u"assets/svgs/image_plus_icon.svg"_s);
    if (camera)
        add(u"camera"_s, l10n.richTextAttachCamera(), u"assets/svgs/camera_plus_icon.svg"_s);
    add(u"files"_s, l10n.richTextAttachFiles(), u"assets/svgs/file_attachment_icon.svg"_s);
    column->addLayout(options);
    return sheet;
}

// The context is taken by value so that it lives in the coroutine while the chooser is open, which
// may be long after the caller has returned.
QCoro::Task<> pickInto(ComposerAttachmentPicker::Context context, bool images)
{
    QPointer<QWidget> anchor = context.anchor;
    // A chooser supplied by the caller replaces the system dialog. Both give a list of paths, and
    // an empty list simply adds nothing.
    auto chosen =
        context.chooser ? context.chooser(anchor, images) : systemFileChooser(anchor, images);
    const QStringList paths = co_await std::move(chosen);
    if (!anchor)
        co_return; // the sheet went while the chooser was open
    for (const PickedAttachment &pick :
         ComposerAttachmentPicker::picksOf(paths, images ? FileSource::Gallery : FileSource::File))
        context.onAdd(pick);
}

// Adds at most one photo. A result with neither an error nor a photo ends without any message.
QCoro::Task<> captureInto(ComposerAttachmentPicker::Context context)
{
    QPointer<QWidget> anchor = context.anchor;
    if (!context.camera)
        co_return;
    auto captured = context.camera->capture(anchor);
    const CameraCapture result = co_await std::move(captured);
    if (!anchor)
        co_return;
    // An error takes precedence: if a photo came along with it, the photo is dropped. The log gets
    // just the length of the error text, while the user sees the text itself.
    if (result.error) {
        devWarn(lcUiKit(), kPickerComponent,
                u"Camera pick error ("_s + QString::number(result.error->size()) + u" chars)"_s);
        AppToast::Options options;
        options.isError = true;
        AppToast::show(AppLocalizations::of(anchor).richTextCameraFailed() + *result.error,
                       options);
        co_return;
    }
    if (result.photo) {
        // The result is const, so the photo is copied before its source is set to Camera, whatever
        // the capture filled in.
        PickedAttachment photo = *result.photo;
        photo.source = FileSource::Camera;
        context.onAdd(photo);
    }
}

// Both the menu and the sheet end up here. An unknown string matches neither branch and does
// nothing.
QCoro::Task<> runChoice(ComposerAttachmentPicker::Context context, QString choice)
{
    if (choice == u"camera"_s) {
        auto capture = captureInto(std::move(context));
        co_await std::move(capture);
    } else if (choice == u"image"_s || choice == u"files"_s) {
        auto pick = pickInto(std::move(context), choice == u"image"_s);
        co_await std::move(pick);
    }
}

} // namespace

// The context widget is used before the wait and not after it, so it may be destroyed while the
// dialog is open. The dialog has no parent widget and deletes itself on closing.
QCoro::Task<QStringList> systemFileChooser(QWidget *context, bool images)
{
    auto *dialog = new QFileDialog(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    if (images)
        dialog->setNameFilter(u"*.jpg *.jpeg *.png *.gif *.webp *.bmp *.heic"_s);
    dialog->setDirectory(QStandardPaths::writableLocation(
        images ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation));
    dialog->setWindowModality(Qt::ApplicationModal);
    if (context && context->window()->windowHandle()) {
        // Asking for winId() forces the native window into existence; before that windowHandle()
        // would be null and the dialog could not be tied to the window it belongs to.
        dialog->winId();
        if (QWindow *handle = dialog->windowHandle())
            handle->setTransientParent(context->window()->windowHandle());
    }
    // The dialog can be gone by the time the wait ends, so its files are read through this guard.
    // Cancelling and a vanished dialog both return an empty list.
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const int outcome = co_await qCoro(dialog, &QFileDialog::finished);
    if (!guard || outcome != QDialog::Accepted)
        co_return QStringList();
    co_return guard->selectedFiles();
}

// Places the menu above the button, or near the lower right corner of the window when there is no
// valid button. A button at (100, 500) and 40 wide gives corners (100, 340) and (140, 500). For a
// window of 1200 by 800 the fallback corners are (1000, 400) and (1150, 710).
QRect ComposerAttachmentPicker::menuRect(std::optional<QRect> buttonGlobal, QSize window)
{
    if (buttonGlobal && buttonGlobal->isValid()) {
        const int x = buttonGlobal->left();
        const int y = buttonGlobal->top();
        return QRect(QPoint(x, y - 160), QPoint(x + buttonGlobal->width(), y));
    }
    return QRect(QPoint(window.width() - 200, window.height() - 400),
                 QPoint(window.width() - 50, window.height() - 90));
}

// Keeps the order of the paths and any duplicates. The size is read from disk at this moment, and
// a path that does not exist yields 0.
QList<PickedAttachment> ComposerAttachmentPicker::picksOf(const QStringList &paths,
                                                          FileSource source)
{
    QList<PickedAttachment> out;
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue; // a pick without a local path
        // The platform's own rule for a name: on Linux and macOS "\\" is an
        // ordinary character of file names, not a separator.
        const QFileInfo info(path);
        out.append(PickedAttachment{path, info.fileName(), info.size(), source});
    }
    return out;
}

QCoro::Task<> ComposerAttachmentPicker::show(Context context)
{
    QPointer<QWidget> anchor = context.anchor;
    // Focus is dropped before the anchor is tested, so this happens even when there is nothing to
    // show.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    if (!anchor)
        co_return;
    // The size class is decided once, when the picker opens; a later resize does not swap the menu
    // for the sheet.
    if (ScreenSizeUtil::isDesktopSize(anchor.data())) {
        std::optional<QRect> button;
        // A hidden anchor has no meaningful place on screen, so the button stays unset and
        // menuRect uses its fallback.
        if (anchor->isVisible())
            button = QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        const QRect position = menuRect(button, ScreenSizeUtil::windowSize(anchor));
        // The callback holds its own copies of the context and the anchor, and the pick is started
        // detached. The task of show() can then finish with the menu while the file chooser is
        // still open.
        auto menu = showMenu(anchor, position, [context, anchor](const QString &choice) {
            if (anchor)
                startDetached(runChoice(context, choice), anchor.data(), [] {});
        });
        co_await std::move(menu);
        co_return;
    }
    QWidget *sheet = optionSheet(AppLocalizations::of(anchor), context.camera != nullptr);
    AppSideSheet::BottomOptions options;
    options.heightFactor = 0.35;
    options.sheetBorderRadius = 24;
    auto shown = AppSideSheet::bottom(sheet, anchor, options);
    // The anchor may have been destroyed while the sheet was up, so it is tested again before it
    // is used to start the pick.
    const std::optional<QVariant> value = co_await std::move(shown);
    if (!anchor || !value)
        co_return;
    // The sheet is closed first; the pick runs after it.
    startDetached(runChoice(std::move(context), value->toString()), anchor.data(), [] {});
}

namespace {

// A removal re-renders while the removed tile's own click is still being
// delivered: the old widgets leave at once but are freed on the next turn.
void composerAttachmentsRetire(QWidget *widget)
{
    // Hiding comes first so that the widget does not appear as a window of its own once it has no
    // parent. Losing the parent also takes it out of its layout and out of what tiles() finds.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

QString composerFileSizeText(std::optional<qint64> bytes)
{
    // The unit stays KB at any size: 1536 bytes read "1.5 KB", 5242880 bytes read "5120.0 KB", and
    // an unknown size reads "0.0 KB".
    return QString::number(double(bytes.value_or(0)) / 1024.0, 'f', 1) + u" KB"_s;
}

// -- Image row ---------------------------------------------------------------

ComposerImagePreview::ComposerImagePreview(std::function<void(QString)> onRemove,
                                           std::function<void()> onClearAll,
                                           std::function<void()> onAdd, QWidget *parent)
    : QWidget(parent)
    , m_onRemove(std::move(onRemove))
{
    // Builds the permanent parts: the scrolling row with the add tile and the clear button. Their
    // callbacks move straight into them; the remove callback is kept because the image tiles made
    // later share it.
    setObjectName(u"composerImagePreview"_s);
    setFixedHeight(kTile);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    auto *tiles = new QHBoxLayout(m_row);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(kTileGap);
    m_addTile = new AddTile(std::move(onAdd));
    tiles->addWidget(m_addTile);
    // Packs the tiles to the left when they do not fill the row.
    tiles->addStretch(1);
    scroll->setWidget(m_row);
    m_row->setAutoFillBackground(false); // setWidget turns it on
    row->addWidget(scroll, 1);
    m_clearAll = new ClearAllButton(std::move(onClearAll));
    bindKitTexts(m_clearAll, [button = m_clearAll](const AppLocalizations &l10n) {
        button->setToolTip(l10n.richTextClearImages());
    });
    // The clear button sits beside the scroll area, not in it, so it stays in view while the tiles
    // scroll.
    row->addWidget(m_clearAll, 0, Qt::AlignVCenter);
}

void ComposerImagePreview::setImages(const QList<ComposerAttachment> &images)
{
    // The cast holds because the constructor gave m_row a QHBoxLayout.
    auto *tiles = static_cast<QHBoxLayout *>(m_row->layout());
    // tiles() returns a separate list, so retiring widgets does not disturb the loop. The old
    // tiles must be gone from the layout before the new ones are inserted by position.
    for (QWidget *tile : this->tiles())
        composerAttachmentsRetire(tile);
    int index = 0;
    for (const ComposerAttachment &image : images) {
        // The handler remembers the id rather than a position, so it still names the right image
        // after the list has changed.
        auto *tile = new ImageTile(image, [this, id = image.id] {
            if (m_onRemove)
                m_onRemove(id);
        });
        // Inserting from position 0 pushes the add tile and the stretch to the right: three images
        // take 0 to 2 and the add tile ends up at 3.
        tiles->insertWidget(index++, tile);
    }
}

QList<QWidget *> ComposerImagePreview::tiles() const
{
    // The tiles are found by the name that ImageTile gives itself, so the two strings must stay
    // equal.
    return m_row->findChildren<QWidget *>(u"composerImageTile"_s, Qt::FindDirectChildrenOnly);
}

// -- File cards ----------------------------------------------------------------

ComposerFilePreview::ComposerFilePreview(std::function<void(QString)> onRemove,
                                         std::function<void(QString)> onRetry, QWidget *parent)
    : QWidget(parent)
    , m_onRemove(std::move(onRemove))
    , m_onRetry(std::move(onRetry))
{
    setObjectName(u"composerFilePreview"_s);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask heightForWidth, and the height would come
    // from the size hint alone.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Cards are placed by hand, with no layout, so parenting and showing them is done here as well. A
// child added to a visible parent stays hidden until show() is called.
void ComposerFilePreview::setFiles(const QList<ComposerAttachment> &files)
{
    for (QWidget *card : std::as_const(m_cards))
        composerAttachmentsRetire(card);
    m_cards.clear();
    for (const ComposerAttachment &file : files) {
        auto *card = new FileCard(
            file,
            [this, id = file.id] {
                if (m_onRemove)
                    m_onRemove(id);
            },
            [this, id = file.id] {
                if (m_onRetry)
                    m_onRetry(id);
            });
        card->setParent(this);
        card->show();
        m_cards.append(card);
    }
    // The cards are placed now because a resize event follows only if the size really changes.
    // updateGeometry then tells the parent layout that the number of rows may be different.
    layoutCards();
    updateGeometry();
}

QList<QWidget *> ComposerFilePreview::cards() const
{
    return m_cards;
}

// heightForWidth and layoutCards both take the column count from here; if they disagreed, rows
// would be cut off or leave a gap.
int ComposerFilePreview::perRow() const
{
    return ScreenSizeUtil::isDesktopSize(this) ? 4 : 2;
}

// The width is ignored because the column count depends on the screen size class. With 5 cards in
// 4 columns the rows are (5 + 3) / 4 = 2, and cards 60 high give 2 * 60 + 8 = 128.
int ComposerFilePreview::heightForWidth(int) const
{
    if (m_cards.isEmpty())
        return 0;
    int cardHeight = 0;
    for (QWidget *card : m_cards)
        cardHeight = qMax(cardHeight, card->sizeHint().height());
    const int rows = int((m_cards.size() + perRow() - 1) / perRow());
    return rows * cardHeight + (rows - 1) * kCardGap;
}

QSize ComposerFilePreview::sizeHint() const
{
    // The 400 is a nominal width; the height does not depend on it.
    return {400, heightForWidth(400)};
}

void ComposerFilePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCards();
}

void ComposerFilePreview::layoutCards()
{
    const int columns = perRow();
    // The gaps are taken off first: a width of 400 with 4 columns leaves (400 - 24) / 4 = 94 per
    // card. The division rounds down, so a few pixels may stay free on the right.
    const int cardWidth = (width() - (columns - 1) * kCardGap) / columns;
    int cardHeight = 0;
    for (QWidget *card : m_cards)
        cardHeight = qMax(cardHeight, card->sizeHint().height());
    for (int i = 0; i < m_cards.size(); ++i) {
        // Fills row by row: with 4 columns the sixth card, i = 5, lands in column 1 of row 1, at x
        // = 102 for cards 94 wide.
        const int column = i % columns;
        const int row = i / columns;
        m_cards.at(i)->setGeometry(column * (cardWidth + kCardGap), row * (cardHeight + kCardGap),
                                   cardWidth, cardHeight);
    }
}

} // namespace tavrin

#include "moc_composer_attachments.cpp"
