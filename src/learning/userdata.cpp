#include "learning/userdata.h"

#include <QDir>
#include <QFileInfo>

namespace drivoq::learning {

QString userDataDir(const AppPaths& paths)
{
    const QString dir = QFileInfo(paths.userDataDir()).absoluteFilePath();
    QDir().mkpath(dir);
    return dir;
}

QString wrongBookPath(const AppPaths& paths)
{
    return QDir(userDataDir(paths)).filePath(QStringLiteral("wrongbook.sqlite"));
}

} // namespace drivoq::learning
