#pragma once

#include <QString>

#include <QCoroTask>

namespace tavrin {

/// Opens the system's file manager on the folder that holds a saved file.
class RevealFileUtil final {
public:
    /// `program` is started directly (no shell) with the folder as its only
    /// argument; by default the platform's file manager opener.
    explicit RevealFileUtil(QString program = defaultProgram());

    static QString defaultProgram();

    /// True once the program ran, whatever its exit code; false when it could
    /// not be started.
    [[nodiscard]] QCoro::Task<bool> revealInFileManager(QString path) const;

private:
    QString m_program;
};

} // namespace tavrin
