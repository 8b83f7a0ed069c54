/*
 * Builds the page of four automatic-download switches and the side sheet that places it under a
 * back header. A click only asks the notifier behind autoDownloadSettingsProvider to toggle one
 * kind; the click handlers here set no box themselves. The resulting state comes back through the
 * listener held in m_sub, which sets all four boxes and reports errors as toasts. Titles and
 * labels take a separate path, through the bindView callbacks held in m_texts.
 */
#include "features/settings/presentation/data_storage_side_sheet.h"

#include "core/state/provider_container.h"
#include "features/settings/domain/settings_providers.h"
#include "features/settings/presentation/settings_metrics.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_check_box.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/side_sheet_back_header.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// One switch row: the box, the kind's icon and its label; the whole row toggles.
CommonCheckBox *addDownloadRow(QVBoxLayout *column, const QString &name, const QString &icon,
                               QLabel *label, std::function<void()> toggle, QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(settingsMetrics(theme()).rowGap);
    row->addWidget(new CommonSvg(icon, settingsMetrics(theme()).rowIcon, std::nullopt, content));
    // The label arrives without a parent; adding it to this layout makes content its parent. The
    // stretch of 1 gives it the width the icon leaves over.
    row->addWidget(label, 1);
    bindLabelStyle(label, theme().text.bodyMedium.withWeight(QFont::Medium),
                   [](const AppTheme &t) { return t.colors.primaryText; });
    // Starts unchecked whatever the setting is; the page's listener puts in the real value once it
    // is attached.
    auto *box = new CommonCheckBox(false, std::move(toggle), content, parent);
    box->setObjectName(name);
    column->addWidget(box);
    return box;
}

} // namespace

DataStoragePage::DataStoragePage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"dataStoragePage"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::symmetric(theme().spacing.xl, theme().spacing.lg));
    column->setSpacing(settingsMetrics(theme()).sectionGap);
    // Looks the notifier up again at each click instead of keeping a reference to it. The
    // container itself is captured by reference, so it must outlive the page.
    auto notifier = [&container]() -> AutoDownloadSettingsNotifier & {
        return container.read(autoDownloadSettingsProvider.notifier());
    };
    auto *media = settingsHeading(settingsMetrics(theme()).sectionHeading, this);
    column->addWidget(media);
    auto *photos = new QLabel;
    auto *videos = new QLabel;
    auto *audio = new QLabel;
    auto *documents = new QLabel;
    m_photos = addDownloadRow(
        column, u"autoDownloadPhotos"_s, u"assets/svgs/image_folder_icon.svg"_s, photos,
        [notifier] { notifier().togglePhotos(); }, this);
    m_videos = addDownloadRow(
        column, u"autoDownloadVideos"_s, u"assets/svgs/video_folder_icon.svg"_s, videos,
        [notifier] { notifier().toggleVideos(); }, this);
    m_audio = addDownloadRow(
        column, u"autoDownloadAudio"_s, u"assets/svgs/microphone_icon.svg"_s, audio,
        [notifier] { notifier().toggleAudio(); }, this);
    column->addSpacing(theme().spacing.sm);
    auto *files = settingsHeading(settingsMetrics(theme()).sectionHeading, this);
    column->addWidget(files);
    m_documents = addDownloadRow(
        column, u"autoDownloadDocuments"_s, u"assets/svgs/document_folder_icon.svg"_s, documents,
        [notifier] { notifier().toggleDocumentsAndFiles(); }, this);
    column->addStretch(1);

    // The row labels have no text until this callback runs. It copies the widget pointers, which
    // stay valid because the widgets are all descendants of the page.
    m_texts = bindView(this, [=, this] {
        const AppLocalizations &l10n = AppLocalizations::of(this);
        media->setText(l10n.settingsMediaAutoDownload());
        media->setToolTip(l10n.settingsAutomaticallyDownloadPhotosAndVideos());
        files->setText(l10n.settingsFilesAutoDownload());
        files->setToolTip(l10n.settingsAutomaticallyDownloadDocumentAndFiles());
        photos->setText(l10n.settingsPhotos());
        videos->setText(l10n.settingsVideos());
        audio->setText(l10n.settingsAudioFiles());
        documents->setText(l10n.settingsDocumentsFiles());
    });
    // FireImmediately::Yes delivers the current state during construction, so the four boxes must
    // already exist here.
    m_sub = container.listen(
        autoDownloadSettingsProvider,
        [this, last = std::optional<QString>()](const AutoDownloadState &s) mutable {
            m_photos->setChecked(s.settings.photos);
            m_videos->setChecked(s.settings.videos);
            m_audio->setChecked(s.settings.audio);
            m_documents->setChecked(s.settings.documentsAndFiles);
            // Toasts an error only when it differs from the one in the previous state, so a later
            // state that still carries it stays quiet. A state without an error resets last: the
            // sequence "x", "x", none, "x" gives two toasts, not three.
            if (s.error && s.error != last)
                showErrorToast(this, *s.error);
            last = s.error;
        },
        FireImmediately::Yes);
}

// Members are destroyed before the QWidget base deletes its children, so m_sub and m_texts go
// while the boxes and labels their callbacks write to still exist.
DataStoragePage::~DataStoragePage() = default;

DataStorageSideSheet::DataStorageSideSheet(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"dataStorageSideSheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new SideSheetBackHeader(QString(), {}, nullptr, this);
    column->addWidget(header);
    column->addWidget(new DataStoragePage(container, this), 1);
    m_texts = bindView(this, [this, header] {
        header->setTitle(AppLocalizations::of(this).settingsDataStorage());
    });
}

void showDataStorageSideSheet(ProviderContainer &container, QWidget *context)
{
    openWindowSideSheet(new DataStorageSideSheet(container), context);
}

} // namespace tavrin

#include "moc_data_storage_side_sheet.cpp"
