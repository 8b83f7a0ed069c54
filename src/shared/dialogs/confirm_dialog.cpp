/*
 * Asks the user a yes-or-no question in a modal dialog and returns the answer from a coroutine. A
 * ConfirmPanel reports a tap through one result handler, confirmRoute() turns that into closing
 * the route with a value, and the awaiting function converts the value back. Three outcomes are
 * kept apart: true for confirm, false for cancel and nothing for a dialog that was dismissed.
 * showCommonConfirmDialog() folds the last two together for callers that need just a yes.
 */
#include "shared/dialogs/confirm_dialog.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_metrics.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/dialogs/dialog_route.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kConfirmButtonHeight = 45;

// The panel of the confirmation dialog; its width is fixed by the caller.
class ConfirmPanel final : public QWidget {
public:
    ConfirmPanel(const QString &title, const QString &message, const QString &confirmText,
                 const ConfirmDialogOptions &o)
        : m_width(o.width)
    {
        setObjectName(u"confirmDialog"_s);
        const AppTheme &t = theme();
        const DialogMetrics m = dialogMetrics();
        QVBoxLayout *column = dialogSurfaceColumn(this, m.confirmPadding);
        column->setSpacing(theme().spacing.sm);
        QWidget *surface = column->parentWidget();

        // Its click is connected in onResult(), not here, while the other two buttons get their
        // callbacks as they are created.
        m_close =
            new IconTapButton(u"assets/svgs/cross_icon.svg"_s, m.closeIcon, std::nullopt, surface);
        m_close->setObjectName(u"closeButton"_s);
        column->addWidget(m_close, 0, Qt::AlignRight);
        QLabel *titleLabel = kitLabel(title, theme().text.heading,
                                      o.titleColor.value_or(t.colors.primaryText), surface);
        titleLabel->setObjectName(u"dialogTitle"_s);
        column->addWidget(titleLabel);
        // A theme may leave onSurfaceVariant unset, and an invalid QColor would not give the
        // intended text colour.
        const QColor messageColor =
            t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
        QLabel *messageLabel = kitLabel(message, theme().text.bodyMedium, messageColor, surface);
        messageLabel->setObjectName(u"dialogMessage"_s);
        column->addWidget(messageLabel);
        column->addWidget(
            new CommonSvg(o.icon.value_or(u"assets/svgs/confirmation_dialog_icon.svg"_s),
                          QSize(o.iconSize, o.iconSize), std::nullopt, surface),
            0, Qt::AlignHCenter);

        auto *row = new QHBoxLayout;
        row->setSpacing(m.rowGap);
        if (o.showCancel) {
            CommonOutlinedButton::Options co;
            // Starts empty when the caller gave no text; the binding below then fills it in.
            co.label = o.cancelText.value_or(QString());
            co.height = kConfirmButtonHeight;
            co.outlineWidth = 1.5;
            co.foreground = o.cancelColor.value_or(t.colors.primaryText);
            // The lambda reads m_onResult at the time of the click, so a handler installed after
            // construction is still the one called.
            m_cancel = new CommonOutlinedButton(
                co, [this] { m_onResult(false); }, surface);
            m_cancel->setObjectName(u"cancelButton"_s);
            m_cancel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            row->addWidget(m_cancel, 1);
            // Only the default text is bound to the localisations. A caller's own text must not be
            // bound, or it would be overwritten by the translated "No".
            if (!o.cancelText) {
                bindKitTexts(m_cancel, [cancel = m_cancel](const AppLocalizations &l10n) {
                    cancel->setLabel(l10n.confirmDialogNo());
                });
            }
        } else {
            // Stands in for the cancel button with the same stretch, so a lone confirm button
            // keeps to about the right half of the row.
            row->addStretch(1);
        }
        CommonButton::Options bo;
        bo.label = confirmText;
        bo.height = kConfirmButtonHeight;
        bo.background = o.confirmBgColor;
        m_confirm = new CommonButton(bo, syncAction([this] { m_onResult(true); }), surface);
        m_confirm->setObjectName(u"confirmButton"_s);
        m_confirm->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(m_confirm, 1);
        column->addSpacing(theme().spacing.sm);
        column->addLayout(row);
    }

    void onResult(std::function<void(std::optional<bool>)> handler)
    {
        // Call this once per panel: every call replaces the handler but adds another connection,
        // so after a second call one tap on the close icon would report twice.
        m_onResult = std::move(handler);
        connect(m_close, &QAbstractButton::clicked, this, [this] { m_onResult(std::nullopt); });
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        return {m_width, QWidget::sizeHint().height()};
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    // Wrapped text grows taller as the panel narrows, so the height is worked out for the width
    // offered. It relies on a layout being installed on this widget.
    [[nodiscard]] int heightForWidth(int w) const override { return layout()->heightForWidth(w); }

private:
    int m_width;
    IconTapButton *m_close = nullptr;
    CommonOutlinedButton *m_cancel = nullptr;
    CommonButton *m_confirm = nullptr;
    // Does nothing by default, because calling an empty std::function throws; a tap before
    // onResult() is simply ignored.
    std::function<void(std::optional<bool>)> m_onResult = [](std::optional<bool>) {};
};

DialogRoute *confirmRoute(const QString &title, const QString &message, const QString &confirmText,
                          const ConfirmDialogOptions &options)
{
    auto *panel = new ConfirmPanel(title, message, confirmText, options);
    auto *route = new DialogRoute(panel);
    // The panel's handler holds the route weakly: the pointer turns null when the route is
    // destroyed, and a late result is then dropped.
    QPointer<DialogRoute> guard(route);
    panel->onResult([guard](std::optional<bool> result) {
        // The two layers stay separate: false becomes a QVariant holding false, while no answer
        // stays an empty optional rather than an empty QVariant.
        if (guard)
            guard->close(result ? std::optional<QVariant>(*result) : std::nullopt);
    });
    return route;
}

} // namespace

QCoro::Task<std::optional<bool>> showCommonConfirmDialogOrNull(QWidget *context, QString title,
                                                               QString message, QString confirmText,
                                                               ConfirmDialogOptions options)
{
    // Falls back to the root navigator when `context` is not inside one. With neither, the call
    // returns no answer before any dialog is created.
    Navigator *nav = Navigator::of(context);
    if (!nav)
        nav = Navigator::root();
    if (!nav)
        co_return std::nullopt;
    // Waits here until the route is closed. `context` is not used after this point, so the code
    // below does not depend on it still existing.
    const std::optional<QVariant> result =
        co_await nav->pushModal(confirmRoute(title, message, confirmText, options));
    // A dismissal brings no value, and one that cannot be read as a bool counts the same. A
    // QVariant holding false passes this check and comes back as false, so cancel is not mistaken
    // for a dismissal.
    if (!result || !result->canConvert<bool>())
        co_return std::nullopt;
    co_return result->toBool();
}

QCoro::Task<bool> showCommonConfirmDialog(QWidget *context, QString title, QString message,
                                          QString confirmText, ConfirmDialogOptions options)
{
    // The strings and options are moved on, as this function has no further use for its own
    // copies.
    const std::optional<bool> result = co_await showCommonConfirmDialogOrNull(
        context, std::move(title), std::move(message), std::move(confirmText), std::move(options));
    co_return result.value_or(false);
}

ConfirmDialogOptions destructiveConfirmOptions(QString cancelText)
{
    // The error colour is read from the theme when this is called, so options kept across a theme
    // change hold the old colour. The cancel text is always set, even if empty, so the translated
    // "No" is never used with these options.
    ConfirmDialogOptions options;
    options.cancelText = std::move(cancelText);
    options.titleColor = theme().scheme.error;
    options.confirmBgColor = theme().scheme.error;
    return options;
}

} // namespace tavrin
