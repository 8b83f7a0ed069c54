#pragma once

#include <QString>

namespace tavrin {

/// The folder of the files the composer writes itself (pasted images,
/// downscaled copies, voice clips): the user's own (0700, files 0600), under
/// the runtime or cache folder; they are deleted once removed or sent. Empty
/// when no such folder can be had: nothing is then written.
[[nodiscard]] QString composerTempFolder();
/// Whether a path lies in that folder (or is a sticker copy of the
/// temporary folder), so the composer may delete it.
[[nodiscard]] bool isComposerTempFile(const QString &path);
/// Deletes everything in that folder (at start-up and sign-out, when no
/// composer holds its files); gives how many entries stayed.
int emptyComposerTempFolder();

} // namespace tavrin
