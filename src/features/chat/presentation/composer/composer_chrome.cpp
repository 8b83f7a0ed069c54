/*
 * Paints the bordered box around the compact field and wraps the toast used for composer errors,
 * so callers deal with a plain QWidget and one function.
 */
#include "features/chat/presentation/composer/composer_chrome.h"

#include "shared/feedback/app_toast.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QWidget>

namespace tavrin {

namespace {

/// The compact field's box: a 1-pixel border in the divider colour with
/// 5-pixel rounded corners.
class ComposerInputBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Looked up on each paint, so a repaint after a theme change needs no state here.
        const AppTheme &t = theme();
        painter.setPen(QPen(t.dividerColor, 1));
        painter.setBrush(t.scheme.surface);
        // Half a pixel inwards puts the 1-pixel pen on pixel centres: a box 100 wide is stroked
        // from 0.5 to 99.5, unclipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
};

} // namespace

QWidget *newComposerInputBox(QWidget *parent)
{
    return new ComposerInputBox(parent);
}

void showComposerError(const QString &text)
{
    AppToast::Options options;
    options.isError = true;
    AppToast::show(text, options);
}

} // namespace tavrin
