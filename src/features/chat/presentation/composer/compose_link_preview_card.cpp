/*
 * Shows a preview of the link found in the text being composed. feed() hands the text to a
 * notifier, whose address comes back through a subscription to follow(); that one listens for the
 * preview of this address, and show() fills the labels and picture or hides the card. Text and
 * dismissal thus go out to the notifier, and the card changes only when the providers answer.
 */
#include "features/chat/presentation/composer/compose_link_preview_card.h"

#include "core/state/provider_container.h"
#include "features/chat/domain/chat_side_records.h"
#include "features/chat/domain/compose_link_preview_notifier.h"
#include "features/chat/domain/link_previews.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/composer/composer_icon_button.h"
#include "shared/images/common_cached_image.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

ComposeLinkPreviewCard::ComposeLinkPreviewCard(ProviderContainer &container, QString scope,
                                               QString slug, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_scope(std::move(scope))
    , m_slug(std::move(slug))
{
    setObjectName(u"composeLinkPreview"_s);
    auto *row = new QHBoxLayout(this);
    m_row = row;
    row->setContentsMargins(chatMetrics(theme()).linkCardPadding);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(chatMetrics(theme()).linkTextGap);
    m_site = new QLabel(this);
    m_site->setObjectName(u"composeLinkPreviewSite"_s);
    m_title = new QLabel(this);
    m_title->setObjectName(u"composeLinkPreviewTitle"_s);
    m_description = new QLabel(this);
    m_description->setObjectName(u"composeLinkPreviewDescription"_s);
    for (QLabel *label : {m_site, m_title, m_description}) {
        // The texts come from the linked page, so anything in them that looks like markup is shown
        // as typed, not rendered.
        label->setTextFormat(Qt::PlainText);
        // Without wrapping, a label asks for its full text width as the minimum; 1 lets a long
        // title be cut instead of widening the composer.
        label->setMinimumWidth(1);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    auto *close = new ComposerIconButton(u":/assets/svgs/cross_icon.svg"_s, 14, this);
    close->setObjectName(u"composeLinkPreviewClose"_s);
    // The card is not hidden here; it goes when the provider reports that the address has changed.
    close->setAction([this] {
        m_container.read(composeLinkPreviewProvider(ComposerScopeKey{m_scope, m_slug}).notifier())
            .dismiss();
    });
    row->addWidget(close, 0, Qt::AlignTop);
    m_binding = bindView(this, [this] { update(); });
    m_addressSub =
        m_container.listen(composeLinkPreviewProvider(ComposerScopeKey{m_scope, m_slug}),
                           [this](const std::optional<QString> &address) { follow(address); });
    hide();
}

ComposeLinkPreviewCard::~ComposeLinkPreviewCard() = default;

void ComposeLinkPreviewCard::feed(const QString &text)
{
    m_container.read(composeLinkPreviewProvider(ComposerScopeKey{m_scope, m_slug}).notifier())
        .onTextChanged(text);
}

void ComposeLinkPreviewCard::clear()
{
    m_container.read(composeLinkPreviewProvider(ComposerScopeKey{m_scope, m_slug}).notifier())
        .clear();
}

void ComposeLinkPreviewCard::follow(const std::optional<QString> &address)
{
    // Typing around an unchanged link must not hide the card and subscribe anew.
    if (address == m_address)
        return;
    m_address = address;
    // The old listener is closed first, so a late preview of the previous address cannot fill the
    // card for the new one.
    m_previewSub.close();
    hide();
    if (!address)
        return;
    m_previewSub = m_container.listen(
        linkPreviewProvider(*address),
        [this](const AsyncValue<std::optional<LinkPreview>> &value) {
            // The pointer is null when there is no value at all, and the optional inside is empty
            // when there is no preview; show() treats both alike.
            const std::optional<LinkPreview> *preview = value.value();
            show(preview ? *preview : std::nullopt);
        },
        FireImmediately::Yes);
}

void ComposeLinkPreviewCard::show(const std::optional<LinkPreview> &preview)
{
    // Loading, failed or empty: no card and no message.
    if (!preview || !preview->hasContent()) {
        hide();
        return;
    }
    const QString host = QUrl(preview->url).host();
    const QString site = preview->siteName.value_or(QString()).trimmed();
    const QString title = preview->title.value_or(QString()).trimmed();
    const QString description = preview->description.value_or(QString()).trimmed();
    // Falls back from the site name to the host and then to the whole address. The names are
    // trimmed first, so one made of spaces counts as missing.
    m_site->setText(!site.isEmpty() ? site : !host.isEmpty() ? host : preview->url);
    m_title->setText(!title.isEmpty() ? title : preview->url);
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
    showPicture(preview->image.value_or(QString()).trimmed());
    setVisible(true);
}

void ComposeLinkPreviewCard::showPicture(const QString &url)
{
    // Skips the rebuild when the same picture is already in place, or when none is wanted and none
    // exists, so a repeated preview does not load it again.
    if (url == m_pictureUrl && (m_picture != nullptr) == !url.isEmpty())
        return;
    // Deleting the widget also takes it out of the row, so the new one can go in at index 0, left
    // of the texts.
    delete m_picture;
    m_picture = nullptr;
    m_pictureUrl = url;
    if (url.isEmpty())
        return;
    // Through the file cache, decoded at 120; a plain box while it loads or fails.
    CommonCachedImage::Options options;
    options.filePath = url;
    options.width = kPictureSide;
    options.height = kPictureSide;
    options.fit = ImageFit::Cover;
    options.borderRadius = 5;
    options.decodeWidth = 120;
    auto *picture = new CommonCachedImage(m_container, std::move(options), this);
    picture->setObjectName(u"composeLinkPreviewPicture"_s);
    picture->setFixedSize(kPictureSide, kPictureSide);
    m_row->insertWidget(0, picture, 0, Qt::AlignVCenter);
    m_picture = picture;
}

void ComposeLinkPreviewCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme &t = theme();
    // In the dark theme the bar takes the text colour over a solid surface; in the light one the
    // bar is the brand accent and the card a 6% tint of it.
    const QColor accent = t.isDark() ? t.scheme.onSurface : t.brandAccent();
    QColor tint = accent;
    tint.setAlphaF(0.06);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(card, t.isDark() ? t.scheme.surfaceContainerHighest : tint);
    painter.save();
    // The clip makes the 3 wide bar follow the rounded corners on the left instead of sticking out
    // of them.
    painter.setClipPath(card);
    painter.fillRect(QRectF(0, 0, 3, height()), accent);
    painter.restore();
}

} // namespace tavrin

#include "moc_compose_link_preview_card.cpp"
