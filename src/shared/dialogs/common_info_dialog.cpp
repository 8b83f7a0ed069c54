/*
 * Assembles an outcome notice from its options in a single pass, from header and message to
 * picture and button row. The options are read only in the constructor, so a later change of
 * outcome or text needs a new dialog. The callbacks are handed to the buttons, which call them
 * directly, and the dialog keeps nothing but a pointer to its confirm button.
 */
#include "shared/dialogs/common_info_dialog.h"

#include "shared/controls/common_svg.h"
#include "shared/dialogs/dialog_metrics.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/layout/screen_size_util.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kInfoDialogWidth = 400;
// "Cancel" and "Ok" read the same in every language here.
const QString kInfoCancelText = u"Cancel"_s;
const QString kInfoOkText = u"Ok"_s;

} // namespace

CommonInfoDialog::CommonInfoDialog(Options o, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"commonInfoDialog"_s);
    const AppTheme &t = theme();
    const DialogMetrics m = dialogMetrics();
    QVBoxLayout *column = dialogSurfaceColumn(this, m.infoPadding);
    // The controls are created as children of the widget that carries the column, so they lie on
    // the painted surface.
    QWidget *surface = column->parentWidget();

    auto *header = new QHBoxLayout;
    QLabel *title = kitLabel(o.title, theme().text.subtitle.withWeight(QFont::Bold),
                             AppColors::brandLight(), surface);
    title->setObjectName(u"dialogTitle"_s);
    header->addWidget(title, 1);
    auto *close =
        new IconTapButton(u"assets/svgs/cross_icon.svg"_s, m.closeIcon, std::nullopt, surface);
    close->setObjectName(u"closeButton"_s);
    // The handler is copied into the lambda because `o` is gone once the constructor returns. It
    // may be empty, and then the icon does nothing.
    connect(close, &QAbstractButton::clicked, this, [onClose = o.onClose] {
        if (onClose)
            onClose();
    });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    QLabel *message = kitLabel(o.message, theme().text.bodyMedium, t.scheme.onSurface, surface);
    message->setObjectName(u"dialogMessage"_s);
    // Lets the reader copy the message, for instance to pass on an error text.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(message);

    // Measured from the parent, as the dialog has no useful size of its own yet. It is decided
    // once, so resizing the window later leaves the picture at 260 or 60.
    const int pictureHeight = ScreenSizeUtil::isDesktopSize(parent) ? 260 : 60;
    // An explicit icon wins over `success`, which merely picks between the two default pictures.
    const QString picture =
        o.icon.value_or(o.success ? u"assets/svgs/invite_sent_icon.svg"_s
                                  : u"assets/svgs/cannot_create_chat_icon.svg"_s);
    column->addWidget(
        new CommonSvg(picture, QSize(pictureHeight, pictureHeight), std::nullopt, surface), 0,
        Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    // Pushes the buttons to the right edge, whether there are one or two.
    row->addStretch(1);
    // The presence of a handler decides whether there is a cancel button at all; without one, its
    // gap is left out too.
    if (o.onCancel) {
        CommonOutlinedButton::Options co;
        co.label = kInfoCancelText;
        co.width = 100;
        co.height = 35;
        co.foreground = AppColors::brandLight();
        auto *cancel = new CommonOutlinedButton(co, o.onCancel, surface);
        cancel->setObjectName(u"cancelButton"_s);
        row->addWidget(cancel);
        row->addSpacing(m.rowGap);
    }
    CommonButton::Options bo;
    bo.label = o.confirmText.value_or(kInfoOkText);
    bo.width = 130;
    bo.height = 35;
    // The button's own busy state covers "busy while onConfirm runs", and the
    // callback is skipped once the dialog is gone.
    m_confirm = new CommonButton(bo, o.onConfirm, surface);
    m_confirm->setObjectName(u"confirmButton"_s);
    row->addWidget(m_confirm);
    column->addLayout(row);
}

CommonInfoDialog::~CommonInfoDialog() = default;

QSize CommonInfoDialog::sizeHint() const
{
    // The width is always 400, and just the height comes from the content.
    return {kInfoDialogWidth, QWidget::sizeHint().height()};
}

} // namespace tavrin

#include "moc_common_info_dialog.cpp"
