/*
 * Builds both rich-text hosts on one image loader, so the document and the browser refuse the same
 * things. Their loadResource overrides don't call the Qt base versions, which would go on to read
 * local files. Clicked links leave through openAnswerLink, which opens just what
 * openableLinkTarget returns.
 */
#include "features/ai_assistant/presentation/safe_html_document.h"

#include "features/ai_assistant/presentation/answer_text_rules.h"

#include <QDesktopServices>
#include <QFile>
#include <QImage>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

bool isBundledResource(const QUrl &url)
{
    if (url.scheme() == u"qrc")
        return true;
    return url.scheme().isEmpty() && url.path().startsWith(u":/");
}

namespace {

QVariant bundledImage(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource || !isBundledResource(name))
        return {};
    // QImage opens resources by their ":/" path, not by URL: "qrc:/a/b.png" has the path
    // "/a/b.png" and becomes ":/a/b.png".
    const QString path = name.scheme() == u"qrc" ? u":"_s + name.path() : name.path();
    QImage image(path);
    if (image.isNull())
        return {};
    return image;
}

} // namespace

SafeHtmlDocument::SafeHtmlDocument(QObject *parent)
    : QTextDocument(parent)
{
    setUndoRedoEnabled(false);
}

void SafeHtmlDocument::setAnswerHtml(const QString &html, const QString &styleSheet)
{
    // Qt applies the default style sheet while it parses HTML, so it must be set before setHtml.
    setDefaultStyleSheet(styleSheet);
    setHtml(html);
}

QVariant SafeHtmlDocument::loadResource(int type, const QUrl &name)
{
    ++m_requests;
    QVariant image = bundledImage(type, name);
    if (image.isValid())
        ++m_given;
    return image;
}

SafeHtmlBrowser::SafeHtmlBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    // With link opening off, QTextBrowser still emits anchorClicked, and the handler below decides
    // what happens.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    connect(this, &QTextBrowser::anchorClicked, this,
            [](const QUrl &url) { openAnswerLink(url.toString()); });
}

QVariant SafeHtmlBrowser::loadResource(int type, const QUrl &name)
{
    ++m_requests;
    return bundledImage(type, name);
}

bool openAnswerLink(const QString &target)
{
    const std::optional<QUrl> url = openableLinkTarget(target);
    if (!url)
        return false;
    return QDesktopServices::openUrl(*url);
}

} // namespace tavrin::ai_assistant

#include "moc_safe_html_document.cpp"
