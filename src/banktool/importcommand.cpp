#include "banktool/importcommand.h"

#include "access/accessimport.h"
#include "bank/questionbank.h"
#include "banktool/mdbreader.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace drivoq {

namespace {

constexpr int kUsage = 2;

int usage()
{
    QTextStream(stderr)
        << "usage: drivoq-bank import [--codepage N] IN.mdb OUT\n"
           "       drivoq-bank import --rows [--codepage N] [--] IN.mdb [TABLE[:COLUMN,...] ...]\n";
    return kUsage;
}

} // namespace

int runImportCommand(const QStringList& arguments)
{
    bool rows = false;
    int codePage = 0;
    QStringList rest;
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (options && a == QLatin1String("--rows")) {
            rows = true;
        } else if (options && a == QLatin1String("--codepage") && i + 1 < arguments.size()) {
            bool ok = false;
            codePage = arguments[++i].toInt(&ok);
            if (!ok || codePage <= 0 || codePage > 65535)
                return usage();
        } else if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && a.startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            rest.append(a);
        }
    }

    if (rows) {
        if (rest.isEmpty())
            return usage();
        QList<mdbreader::TableRequest> tables;
        for (qsizetype i = 1; i < rest.size(); ++i)
            tables.append(mdbreader::parseTableRequest(rest[i]));
        if (tables.isEmpty())
            tables = {{QStringLiteral("tab_team"), {}}, {QStringLiteral("tab_question"), {}}};
        // Fewer, larger writes into a wider pipe: the reading program wakes up less often.
        static char buffer[1 << 18];
        std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
        QString error;
        const int status = mdbreader::streamTables(rest[0], tables, codePage, stdout, &error);
        if (status != 0)
            QTextStream(stderr) << "drivoq-bank: " << error << Qt::endl;
        return status;
    }

    if (rest.size() != 2)
        return usage();
    AccessReadOptions read;
    read.readerProgram = QCoreApplication::applicationFilePath();
    read.codePage = codePage;
    try {
        importAccessBank(rest[0], rest[1], read);
    } catch (const BankError& e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << QStringLiteral("已转换 %1 → %2").arg(rest[0], rest[1]) << Qt::endl;
    return 0;
}

} // namespace drivoq
