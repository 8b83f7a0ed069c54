#pragma once

#include "features/ai_settings/domain/ai_mention.h"
#include "shared/states/view_binding.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class ProviderContainer;

/// One keyword: its name, and its related words as chips; "Edit", for those
/// allowed, closes this sheet and opens the form on the same keyword.
class AiMentionDetailSideSheet final : public QWidget {
    Q_OBJECT
public:
    AiMentionDetailSideSheet(ProviderContainer &container, AiMention keyword,
                             QWidget *parent = nullptr);
    ~AiMentionDetailSideSheet() override;

    /// 420 px from the right on a wide window, the lower half of a narrow one.
    static void show(ProviderContainer &container, QWidget *context, AiMention keyword);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void edit();

    ProviderContainer &m_container;
    AiMention m_keyword;
    QLabel *m_title = nullptr;
    QLabel *m_wordsLabel = nullptr;
    CommonButton *m_edit = nullptr;
    ViewBinding m_binding;
};

} // namespace tavrin
