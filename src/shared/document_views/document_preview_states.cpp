/*
 * Builds what stands in for, above or over a document preview: an error view with optional detail,
 * Retry and Download, a notice row, and a page watermark. The error view makes its optional parts
 * only when they are needed, so a null pointer means that part does not exist yet. Colours and
 * texts are set in callbacks bound to the theme and the language, which look at those pointers
 * each time they run.
 */
#include "shared/document_views/document_preview_states.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/decoration/tiled_watermark.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kPreviewErrorIconSide = 48;
constexpr int kPreviewNoticeIconSide = 16;

// Only the WindowText role changes; the rest of the label's palette is kept.
void setPreviewLabelLook(QLabel *label, const QFont &font, const QColor &color)
{
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

// Retry and download are synchronous; the buttons only need a task to run.
QCoro::Task<> runPreviewRetry(std::function<void()> retry)
{
    // The callback is a by-value parameter, so the coroutine holds its own copy and the stored
    // action may be replaced while this one runs. An empty callback does nothing.
    if (retry)
        retry();
    // Makes this function a coroutine although it awaits nothing, which gives the button the task
    // it expects.
    co_return;
}

} // namespace

DocumentPreviewErrorView::DocumentPreviewErrorView(std::optional<QString> detail,
                                                   std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
{
    setObjectName(u"documentPreviewErrorView"_s);
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(theme().spacing.sm);
    auto *icon =
        new CommonSvg(u"assets/svgs/document_icon.svg"_s,
                      QSize(kPreviewErrorIconSide, kPreviewErrorIconSide), std::nullopt, this);
    icon->setAdaptiveColor(true);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    m_title->setObjectName(u"documentPreviewErrorTitle"_s);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    // Tests whether a detail was passed, not whether it has text: an empty string still creates
    // the label.
    if (detail) {
        m_detail = new QLabel(*detail, this);
        m_detail->setObjectName(u"documentPreviewErrorDetail"_s);
        m_detail->setAlignment(Qt::AlignCenter);
        m_detail->setWordWrap(true);
        column->addWidget(m_detail);
    }
    if (retry) {
        // The callback moves into the button's lambda, so `retry` must not be used after this
        // point.
        m_retry = new CommonButton(
            CommonButton::Options{}, [retry = std::move(retry)] { return runPreviewRetry(retry); },
            this);
        m_retry->setObjectName(u"documentPreviewRetry"_s);
        column->addSpacing(theme().spacing.sm);
        column->addWidget(m_retry, 0, Qt::AlignHCenter);
    }
    // The pointer to the detail label is checked on each run, so a label that setDetailText adds
    // later also follows theme changes.
    themeController().bind(this, [this](const AppTheme &t) {
        setPreviewLabelLook(m_title, t.font(t.text.titleMedium), t.colors.primaryText);
        if (m_detail)
            setPreviewLabelLook(m_detail, t.font(t.text.bodySmall), t.scheme.onSurfaceVariant);
    });
    bindKitTexts(this, [this](const AppLocalizations &l10n) {
        m_title->setText(l10n.documentPreviewErrorTitle());
        if (m_retry)
            m_retry->setLabel(l10n.documentPreviewRetry());
    });
}

DocumentPreviewErrorView::~DocumentPreviewErrorView() = default;

QString DocumentPreviewErrorView::titleText() const
{
    return m_title->text();
}

std::optional<QString> DocumentPreviewErrorView::detailText() const
{
    // No label gives nullopt, while a label without text gives an empty string; callers can tell
    // the two apart.
    if (!m_detail)
        return std::nullopt;
    return m_detail->text();
}

void DocumentPreviewErrorView::setDetailText(const QString &detail)
{
    if (!m_detail) {
        m_detail = new QLabel(this);
        m_detail->setObjectName(u"documentPreviewErrorDetail"_s);
        m_detail->setAlignment(Qt::AlignCenter);
        m_detail->setWordWrap(true);
        // The cast holds because the constructor installs a QVBoxLayout and nothing here replaces
        // it.
        auto *column = static_cast<QVBoxLayout *>(layout());
        // The place is found from the title, not by adding at the end, so the detail stays above
        // Retry and Download. With the icon at 0 and the title at 1 it goes in at 2.
        column->insertWidget(column->indexOf(m_title) + 1, m_detail);
        const AppTheme &t = theme();
        // The theme callback was bound before this label existed, so its first look is set by
        // hand.
        setPreviewLabelLook(m_detail, t.font(t.text.bodySmall), t.scheme.onSurfaceVariant);
    }
    m_detail->setText(detail);
}

void DocumentPreviewErrorView::setDownloadAction(std::function<void()> download)
{
    // Stored before the button is looked at, because an existing button runs whatever this member
    // holds when tapped.
    m_downloadAction = std::move(download);
    if (m_download) {
        // The button is kept and only hidden for an empty action, so a later action can bring it
        // back without another button or text binding.
        m_download->setVisible(bool(m_downloadAction));
        return;
    }
    if (!m_downloadAction)
        return;
    // The button reads the action at tap time, so a later call replaces it.
    m_download = new CommonButton(
        CommonButton::Options{}, [this] { return runPreviewRetry(m_downloadAction); }, this);
    m_download->setObjectName(u"documentPreviewDownload"_s);
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->addWidget(m_download, 0, Qt::AlignHCenter);
    // Bound to the button itself rather than to the view, as the button is made after the view's
    // own text binding.
    bindKitTexts(m_download, [button = m_download](const AppLocalizations &l10n) {
        button->setLabel(l10n.docViewerDownload());
    });
}

DocumentPreviewErrorView *nothingToPreviewView(QWidget *parent)
{
    // Passing a string, even an empty one, makes the constructor build the detail label in its
    // usual place; the empty callback leaves out Retry.
    auto *empty = new DocumentPreviewErrorView(QString(), {}, parent);
    // The detail goes through the language binding, so it is set again in the new language and not
    // fixed at creation.
    bindKitTexts(empty, [empty](const AppLocalizations &l10n) {
        empty->setDetailText(l10n.documentNothingToPreview());
    });
    return empty;
}

QWidget *documentPageWatermark(const QString &name, QWidget *parent)
{
    TiledWatermark::Options options;
    options.text = name;
    options.color = TiledWatermark::onPaper();
    auto *watermark = new TiledWatermark(std::move(options), parent);
    watermark->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Puts the watermark above the siblings that exist now; a widget added to the same parent
    // later would lie over it.
    watermark->raise();
    return watermark;
}

DocumentPreviewNotice::DocumentPreviewNotice(QString text, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(std::move(text), this))
{
    setObjectName(u"documentPreviewNotice"_s);
    const auto &t = theme();
    auto *row = new QHBoxLayout(this);
    // The notice's rule takes its last pixel rows; the text sits above them.
    row->setContentsMargins(t.spacing.lg, t.spacing.sm, t.spacing.lg,
                            t.spacing.sm + qCeil(t.components.dividerThickness));
    row->setSpacing(t.spacing.sm);
    auto *icon = new CommonSvg(u"assets/svgs/info_icon.svg"_s,
                               QSize(kPreviewNoticeIconSide, kPreviewNoticeIconSide),
                               t.scheme.onSurfaceVariant, this);
    row->addWidget(icon, 0, Qt::AlignTop);
    m_label->setObjectName(u"documentPreviewNoticeText"_s);
    m_label->setWordWrap(true);
    row->addWidget(m_label, 1);
    themeController().bind(this, [this, icon](const AppTheme &th) {
        // The icon was given a fixed colour when it was made, so it has to be handed the new one
        // here.
        icon->setColor(th.scheme.onSurfaceVariant);
        setPreviewLabelLook(m_label, th.font(th.text.bodySmall), th.scheme.onSurfaceVariant);
        // The bottom line is painted from the theme and belongs to no child widget, so it needs
        // its own repaint.
        update();
    });
}

DocumentPreviewNotice::~DocumentPreviewNotice() = default;

void DocumentPreviewNotice::setText(const QString &text)
{
    m_label->setText(text);
}

QString DocumentPreviewNotice::text() const
{
    return m_label->text();
}

void DocumentPreviewNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The line fills the last pixel row: in a notice 40 high it lies at y = 39, inside the bottom
    // margin kept free for it.
    p.fillRect(QRect(0, height() - 1, width(), 1), theme().dividerColor);
}

} // namespace tavrin

#include "moc_document_preview_states.cpp"
