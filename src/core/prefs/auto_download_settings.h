/*
 * A plain value holding four download switches, compared as a whole and changed by making a copy.
 */
#pragma once

#include <optional>

namespace tavrin {

/// Which kinds of incoming attachments download by themselves. Nothing stored
/// means every flag off.
struct AutoDownloadSettings {
    // The order of the fields matters, because aggregate initialisation fills them by position.
    bool photos = false;
    bool videos = false;
    bool documentsAndFiles = false;
    bool audio = false;

    bool operator==(const AutoDownloadSettings &) const = default;

    // An unset argument keeps the current flag, while false turns it off: copyWith(std::nullopt,
    // true) changes only videos.
    [[nodiscard]] AutoDownloadSettings
    copyWith(std::optional<bool> photosFlag = std::nullopt,
             std::optional<bool> videosFlag = std::nullopt,
             std::optional<bool> documentsAndFilesFlag = std::nullopt,
             std::optional<bool> audioFlag = std::nullopt) const
    {
        return AutoDownloadSettings{photosFlag.value_or(photos), videosFlag.value_or(videos),
                                    documentsAndFilesFlag.value_or(documentsAndFiles),
                                    audioFlag.value_or(audio)};
    }
};

} // namespace tavrin
