#pragma once

#include "features/ai_settings/domain/ai_mention.h"
#include "shared/theme/text_style.h"

#include <QAbstractButton>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

namespace ai_mention_view {

/// One related word as a small rounded chip, its text as tooltip; a click
/// runs the action given (the form removes the word), none makes it inert.
class KeywordChip final : public QAbstractButton {
    Q_OBJECT
public:
    KeywordChip(const QString &word, std::function<void()> onTap, QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// A label in a text role and the primary text colour (the muted one when
/// `muted`), kept across theme changes.
[[nodiscard]] QLabel *label(const QString &text, TextStyle style, QWidget *parent,
                            bool muted = false);
/// Paints `widget` as a framed block: rounded, in `fill`, with a hairline.
void paintFrame(QWidget *widget, const QColor &fill);
/// The words as chips in rows that wrap, inside `parent`; none: an empty box.
[[nodiscard]] QWidget *chipFlow(const QStringList &words, std::function<void(int index)> onTap,
                                QWidget *parent);
/// A sheet's title row: the title and a close mark that closes its route.
[[nodiscard]] QWidget *titleRow(QLabel **title, QWidget *sheet);
/// Shows a sheet of the page: 420 px from the right on a wide window, the
/// lower half of a narrow one; completes when it closes.
void showMentionSheet(QWidget *sheet, QWidget *context);
/// Opens the form for `initial` (none: a new keyword) over `context`.
void openMentionForm(ProviderContainer &container, QWidget *context,
                     std::optional<AiMention> initial);

} // namespace ai_mention_view

} // namespace tavrin
