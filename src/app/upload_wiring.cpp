/*
 * Builds the provider overrides that connect uploads to the company logo and the settings header.
 * The logo source reads its use case or upload probe from the container at each call, then passes
 * it to a static coroutine that unwraps the result into the form CompanyLogoSource promises. A
 * failure at either step is handed on unchanged.
 */
#include "app/upload_wiring.h"

#include "core/state/provider_container.h"
#include "features/company/presentation/company_header_card.h"
#include "features/company/presentation/company_logo_picker.h"
#include "features/settings/presentation/settings_page.h"
#include "features/uploads/data/upload_data_providers.h"
#include "features/uploads/domain/upload_providers.h"
#include "features/uploads/presentation/system_media_picker.h"

namespace tavrin {

namespace {

// One picture from the user's library, uploaded as a company logo.
class ProbeCompanyLogoSource final : public CompanyLogoSource {
public:
    explicit ProbeCompanyLogoSource(ProviderContainer &container)
        : m_container(container)
    {
    }

    QCoro::Task<Result<QStringList>> pickImages() override
    {
        // The helper is static and owns the use case through its shared pointer, so a pick in
        // flight does not depend on this object.
        return pickLogo(m_container.read(pickSingleGalleryImageUseCaseProvider));
    }

    QCoro::Task<Result<QString>> upload(QString path) override
    {
        return uploadLogo(m_container.read(qxUploadProbeProvider), std::move(path));
    }

private:
    static QCoro::Task<Result<QStringList>>
    pickLogo(std::shared_ptr<PickSingleGalleryImageUseCase> pick)
    {
        auto picking = pick->call();
        const Result<std::optional<PickedFile>> picked = co_await std::move(picking);
        if (const Failure *failure = picked.failure())
            co_return *failure;
        // A successful pick may hold no file; that becomes an empty list, not a failure. One
        // picked file gives a list with just its path.
        co_return Success{*picked.data() ? QStringList{(*picked.data())->path} : QStringList()};
    }

    static QCoro::Task<Result<QString>> uploadLogo(std::shared_ptr<QxUploadProbe> probe,
                                                   QString path)
    {
        auto uploading = probe->run(std::move(path), FileUploadType::companyProfile);
        const Result<UploadedFile> uploaded = co_await std::move(uploading);
        if (const Failure *failure = uploaded.failure())
            co_return *failure;
        // Callers get the id of the uploaded file, not its path or address.
        co_return Success{uploaded.data()->id};
    }

    ProviderContainer &m_container;
};

} // namespace

std::vector<Override> uploadOverrides(const AppConfig &config)
{
    std::vector<Override> overrides;
    overrides.push_back(fileUploadRepositoryImplOverride(
        qxUploaderSettingsFrom(config.defaultUrl, config.qxUploadServerUrl, config.xApiKey)));
    overrides.push_back(systemMediaPickerOverride());
    // Without an upload server in the configuration no logo can be changed:
    // the picker shows no camera badge.
    const bool canUpload = !config.qxUploadServerUrl.isEmpty();
    // Only the boolean is captured, so the provider may be built long after config is gone.
    overrides.push_back(companyLogoSourceProvider.overrideWith(
        [canUpload](Ref &ref) -> std::shared_ptr<CompanyLogoSource> {
            if (!canUpload)
                return nullptr;
            // The source keeps a plain reference, so it must not be used after this container
            // ends.
            return std::make_shared<ProbeCompanyLogoSource>(ref.container());
        }));
    overrides.push_back(
        settingsCompanyHeaderProvider.overrideWithValue(SettingsCompanyHeaderBuilder(
            [](ProviderContainer &container, QWidget *parent) -> QWidget * {
                return new CompanyHeaderCard(container, parent);
            })));
    return overrides;
}

} // namespace tavrin
