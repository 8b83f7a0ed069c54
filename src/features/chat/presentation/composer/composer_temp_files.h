#pragma once

#include <QString>

namespace tavrin {

/// The folder of the files the composer writes itself (pasted images,
/// downscaled copies); they are deleted once removed or sent.
[[nodiscard]] QString composerTempFolder();
/// Whether a path lies in that folder (or is a sticker copy of the
/// temporary folder), so the composer may delete it.
[[nodiscard]] bool isComposerTempFile(const QString &path);

} // namespace tavrin
