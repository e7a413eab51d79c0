#pragma once

#include "testbank.h"

#include "common/apppaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace practicetest {

/// A program folder in a temporary directory: a small bank and a settings file.
///
/// Chapters in bank order: "2" 第一章 (four questions), "1" 绪论 (five), "3" 第二章 (one),
/// "4" 第三章 (none). Questions of 绪论: 1 yes/no "R" with a line break, 2 choice "2",
/// 3 yes/no "W", 4 choice "3" with a picture, 5 yes/no "R".
struct ProgramFolder
{
    QTemporaryDir dir;
    drivoq::AppPaths paths;

    explicit ProgramFolder(const QString& schedule = QStringLiteral("1,1,1,1"), bool withSchedule = true)
    {
        paths.programDir = dir.path();
        using testsupport::TestQuestion;
        const QString pictureRtf = QStringLiteral("{\\rtf1\\ansi{\\pict\\pngblip 89504e47}}");
        testsupport::writeTestBank(
            paths.bankPath(),
            {{QStringLiteral("2"), QStringLiteral("第一章")},
             {QStringLiteral("1"), QStringLiteral("绪论")},
             {QStringLiteral("3"), QStringLiteral("第二章")},
             {QStringLiteral("4"), QStringLiteral("第三章")}},
            {
                TestQuestion{QStringLiteral("1"),
                             101,
                             QStringLiteral("第一行\r\n第二行"),
                             true,
                             QStringLiteral("R"),
                             {}},
                TestQuestion{
                    QStringLiteral("1"), 102, QStringLiteral("选择题"), false, QStringLiteral("2"), {}},
                TestQuestion{
                    QStringLiteral("1"), 103, QStringLiteral("判断题"), true, QStringLiteral("W"), {}},
                TestQuestion{QStringLiteral("1"), 104, QStringLiteral("看图"), false, QStringLiteral("3"),
                             pictureRtf},
                TestQuestion{QStringLiteral("1"), 105, QStringLiteral("最后"), true, QStringLiteral("R"), {}},
                TestQuestion{QStringLiteral("2"), 201, QStringLiteral("甲"), true, QStringLiteral("R"), {}},
                TestQuestion{QStringLiteral("2"), 202, QStringLiteral("乙"), true, QStringLiteral("W"), {}},
                TestQuestion{QStringLiteral("2"), 203, QStringLiteral("丙"), false, QStringLiteral("1"), {}},
                TestQuestion{QStringLiteral("2"), 204, QStringLiteral("丁"), false, QStringLiteral("3"), {}},
                TestQuestion{
                    QStringLiteral("3"), 301, QStringLiteral("唯一"), false, QStringLiteral("1"), {}},
            });
        writeSettings(withSchedule ? QStringLiteral("Schedule=") + schedule : QString());
    }

    void writeSettings(const QString& scheduleLine) const
    {
        QFile file(paths.settingsPath());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray text = "[SYSTEM]\r\nShowDialog=False\r\nQuestionNum=1,6,18,10,18,8,8,7,12,12\r\n";
        if (!scheduleLine.isEmpty())
            text += scheduleLine.toLatin1() + "\r\n";
        file.write(text);
    }
};

} // namespace practicetest
