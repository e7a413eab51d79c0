// Writes an Access 97 question bank big enough for a whole exam, for the installation check:
// make_access_bank OUT

#include "../access/jet3writer.h"
#include "bank/bankbuilder.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make_access_bank OUT\n", stderr);
        return 2;
    }
    jet3::Table teams = jet3::teamTable();
    jet3::Table questions = jet3::questionTable();
    for (int chapter = 1; chapter <= 10; ++chapter) {
        teams.rows.append({QString::number(chapter), QStringLiteral("驾校题库 第%1章").arg(chapter)});
        // The shipped quotas ask for at most 18 questions of one chapter.
        for (int n = 1; n <= 20; ++n)
            questions.rows.append({chapter * 100 + n,
                                   QStringLiteral("驾校自编第%1章第%2题").arg(chapter).arg(n), true,
                                   QStringLiteral("R"), drivoq::bankbuild::noPictureRtf(),
                                   QString::number(chapter), QString(), QString()});
    }
    try {
        jet3::writeFile(QString::fromLocal8Bit(argv[1]), {teams, questions});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_access_bank: %s\n", e.what());
        return 1;
    }
    return 0;
}
