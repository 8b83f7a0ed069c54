#pragma once

#include "core/state/override.h"
#include "features/chat/domain/document_viewer_port.h"

namespace tavrin {

class ProviderContainer;

/// Opens DocumentViewerDialog for a file card: the role's "view_signature"
/// permission, and the delivery of the save mode (the signed copy replaces the
/// attachment, or is sent as a reply) through the signed-copy use cases.
class DocumentViewerLauncherImpl final : public DocumentViewerLauncher {
public:
    explicit DocumentViewerLauncherImpl(ProviderContainer &container);
    void open(QWidget *host, DocumentViewerRequest request) override;

private:
    ProviderContainer &m_container;
};

/// documentViewerLauncherProvider set to DocumentViewerLauncherImpl over the session.
[[nodiscard]] Override documentViewerLauncherOverride();

} // namespace tavrin
