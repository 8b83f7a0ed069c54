#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QWidget>

namespace tavrin {

class CommonCheckBox;
class ProviderContainer;

/// The four automatic-download switches. Clicks stay possible while a save
/// runs; each change shows at once and falls back to what the service holds
/// when it is refused.
class DataStoragePage final : public QWidget {
    Q_OBJECT
public:
    explicit DataStoragePage(ProviderContainer &container, QWidget *parent = nullptr);
    ~DataStoragePage() override;

private:
    CommonCheckBox *m_photos;
    CommonCheckBox *m_videos;
    CommonCheckBox *m_audio;
    CommonCheckBox *m_documents;
    Subscription m_sub;
    ViewBinding m_texts;
};

/// "Data & Storage": the back header over DataStoragePage.
class DataStorageSideSheet final : public QWidget {
    Q_OBJECT
public:
    explicit DataStorageSideSheet(ProviderContainer &container, QWidget *parent = nullptr);

private:
    ViewBinding m_texts;
};

void showDataStorageSideSheet(ProviderContainer &container, QWidget *context);

} // namespace tavrin
