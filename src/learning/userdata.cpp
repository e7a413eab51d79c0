#include "learning/userdata.h"

#include <QDir>
#include <QFileInfo>

namespace drivoq::learning {

QString userDataDir(const AppPaths& paths)
{
    const QFileInfo folder(paths.programDir);
    if (!paths.programDir.isEmpty() && folder.isDir() && folder.isWritable() &&
        QFileInfo::exists(paths.bankPath()))
        return folder.absoluteFilePath();

    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString dir = QDir(base).filePath(QStringLiteral("drivoq"));
    QDir().mkpath(dir);
    return dir;
}

QString wrongBookPath(const AppPaths& paths)
{
    return QDir(userDataDir(paths)).filePath(QStringLiteral("wrongbook.sqlite"));
}

} // namespace drivoq::learning
