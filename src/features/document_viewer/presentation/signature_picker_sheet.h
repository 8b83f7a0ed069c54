#pragma once

#include "core/state/subscription.h"
#include "features/document_viewer/domain/signature_port.h"
#include "shared/states/view_binding.h"

#include <QCoroTask>
#include <QSizeF>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace tavrin {

class ProviderContainer;

/// A saved signature drawn as a PNG with its empty margins trimmed: the
/// signature's text in a handwriting face, dark ink on transparent.
[[nodiscard]] Result<QByteArray> renderSignaturePng(const QString &content);

/// "Add signature": the user's saved signatures; a tap places one on the page
/// and closes the sheet, a failed rendering shows a toast and keeps it open.
class SignaturePickerSheet final : public QWidget {
    Q_OBJECT
public:
    SignaturePickerSheet(ProviderContainer &container, int pageIndex, QSizeF pageSize,
                         QWidget *parent = nullptr);
    ~SignaturePickerSheet() override;

    /// Opens the sheet over `context`'s window; returns when it closes.
    [[nodiscard]] static QCoro::Task<> open(ProviderContainer &container, QWidget *context,
                                            int pageIndex, QSizeF pageSize);

    /// What a tap on a row does.
    [[nodiscard]] QCoro::Task<> place(Signature signature);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render(const AsyncValue<QList<Signature>> &list);
    void refreshVeils();
    void closeSheet();

    ProviderContainer &m_container;
    int m_pageIndex;
    QSizeF m_pageSize;
    QStackedWidget *m_body;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    bool m_lastFailed = false;
    bool m_textsBound = false;
    QLabel *m_title = nullptr;
    Subscription m_list;
    Subscription m_signatures;
    ViewBinding m_texts;
};

} // namespace tavrin
