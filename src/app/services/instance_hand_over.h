#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// What one start of the program was asked to open: links of the app's
/// scheme and local files, as a second start hands them to the running one.
struct InstanceHandOver {
    QStringList links;
    QStringList filePaths; ///< absolute paths of existing regular files

    [[nodiscard]] bool isEmpty() const { return links.isEmpty() && filePaths.isEmpty(); }
    bool operator==(const InstanceHandOver &) const = default;

    /// From the command line (the program name first): "miravel:" links that
    /// parse, and paths of existing regular files, made absolute against
    /// `workingDir`; options ("--env PATH", "-x", "--x=y") and anything else are skipped.
    [[nodiscard]] static InstanceHandOver fromArguments(const QStringList &arguments,
                                                        const QString &workingDir);

    /// The message a second start sends (compact JSON).
    [[nodiscard]] QByteArray encode() const;
    /// Reads a message from another process: none unless it is a JSON object
    /// whose "links" and "files" are lists of strings within the limits, every
    /// link one of the app's and every file an existing regular file given by
    /// an absolute path.
    [[nodiscard]] static std::optional<InstanceHandOver> decode(const QByteArray &message);

    static constexpr qsizetype kMaxLinks = 16;
    static constexpr qsizetype kMaxFiles = 64;
    static constexpr qsizetype kMaxMessageBytes = 256 * 1024;
};

} // namespace tavrin
