#pragma once

#include <QDir>
#include <QString>

namespace drivoq {

/// Where the program finds its files: the bank, the settings file and the help file lie in the
/// program's folder; the record log lies in the current working directory.
struct AppPaths
{
    QString programDir;

    QString bankPath() const { return QDir(programDir).filePath(QStringLiteral("data.dat")); }
    QString settingsPath() const { return QDir(programDir).filePath(QStringLiteral("vedo.ini")); }
    QString helpPath() const { return QDir(programDir).filePath(QStringLiteral("help.chm")); }
    /// drivoq-bank, which reads an Access 97 bank for the program.
    QString bankToolPath() const { return QDir(programDir).filePath(QStringLiteral("drivoq-bank")); }
    static QString recordLogPath() { return QStringLiteral("result.ini"); }
};

} // namespace drivoq
