#pragma once

#include <QString>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

namespace tavrin::ai_assistant {

/// A document for HTML the model wrote. Qt's rich text runs no script and
/// submits no form, but it would read images and style sheets from local
/// files; here every resource is refused except the program's own bundled
/// images (":/" and "qrc:"), so nothing reaches a file, a program or a server.
class SafeHtmlDocument final : public QTextDocument {
    Q_OBJECT
public:
    explicit SafeHtmlDocument(QObject *parent = nullptr);

    /// Sets `html` with the given base font size and colours.
    void setAnswerHtml(const QString &html, const QString &styleSheet);

    /// How many resources were asked for, and how many were given.
    [[nodiscard]] int resourceRequests() const { return m_requests; }
    [[nodiscard]] int resourcesGiven() const { return m_given; }

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    int m_requests = 0;
    int m_given = 0;
};

/// Whether a resource of HTML from outside may be loaded: bundled only.
[[nodiscard]] bool isBundledResource(const QUrl &url);

/// The read-only browser of the "Run" preview: the same refusal of every
/// resource but bundled images, and links never followed inside it; a tap
/// on one opens only an allowed address in the system browser.
class SafeHtmlBrowser final : public QTextBrowser {
    Q_OBJECT
public:
    explicit SafeHtmlBrowser(QWidget *parent = nullptr);

    [[nodiscard]] int resourceRequests() const { return m_requests; }

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    int m_requests = 0;
};

/// Opens `target` in the system browser when it is an allowed address;
/// answers whether it did. Every link of an answer goes through here.
bool openAnswerLink(const QString &target);

} // namespace tavrin::ai_assistant
