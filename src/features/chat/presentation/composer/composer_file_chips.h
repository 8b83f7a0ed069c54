#pragma once

#include "shared/rich_text/composer_attachments.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace tavrin {

/// The narrow composer's attachments: one 36-high row of small chips, 8
/// apart, each with its upload state (a progress ring while pending or
/// uploading, a retry icon once failed, a green check when done), the name
/// (at most 140 wide, "file" when it has none) and a cross.
class ComposerFileChips final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;
    static constexpr int kNameWidth = 140;

    ComposerFileChips(std::function<void(QString)> onRemove, std::function<void(QString)> onRetry,
                      QWidget *parent = nullptr);
    void setFiles(const QList<ComposerAttachment> &files);
    [[nodiscard]] QList<QWidget *> chips() const { return m_chips; }
    /// The retry tooltip, in the application's language.
    void setRetryText(const QString &text);

private:
    std::function<void(QString)> m_onRemove;
    std::function<void(QString)> m_onRetry;
    QWidget *m_row = nullptr;
    QList<QWidget *> m_chips;
    QString m_retryText;
};

} // namespace tavrin
