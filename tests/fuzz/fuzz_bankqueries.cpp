// libFuzzer harness for the question-bank queries on banks of any content.
//
// Build as for fuzz_rtfpicture (clang++ only), then run for two minutes with a folder of your own:
//   mkdir -p /tmp/bankqueries-corpus
//   build-fuzz/tests/bin/fuzz_bankqueries -max_total_time=120 -max_len=65536 -rss_limit_mb=2048 \
//       -timeout=20 /tmp/bankqueries-corpus
//
// An input that starts with the SQLite header is the bank file itself. Any other input is SQL run
// on a fresh database holding the two tables of a bank (with a few rows), so that the fuzzer can
// craft views, triggers, odd types and large values without learning the file format first.
// Every query must either answer or throw BankError; nothing else may escape, crash or leak.

#include "bank/questionbank.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const char kSchema[] =
    "create table tab_team (team_id text, team_name text);"
    "create table tab_question (question_id integer, question_content text, question_type integer,"
    " question_answer text, question_image text, team_id text);"
    "insert into tab_team values ('1', '绪论'), ('2', '第一章');"
    "insert into tab_question values (1, '题一', 1, 'R', '', '1'), (2, '题二', 0, '2', '', '2');";

/// A bank made by running `sql` after the schema; statements that fail are skipped over.
bool makeBank(const QString& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // Keep the making cheap; the limits of the reading side are what is under test.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
    int steps = 0;
    sqlite3_progress_handler(
        db, 1000, [](void* count) { return ++*static_cast<int*>(count) > 10000 ? 1 : 0; }, &steps);
    sqlite3_exec(db, "pragma journal_mode = off; pragma synchronous = off;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    const QByteArray text = sql + '\0';
    const char* at = text.constData();
    while (*at) {
        sqlite3_stmt* stmt = nullptr;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(db, at, -1, &stmt, &rest) != SQLITE_OK || !rest || rest == at) {
            sqlite3_finalize(stmt);
            const char* next = std::strchr(at, ';');
            if (!next)
                break;
            at = next + 1;
            continue;
        }
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        }
        sqlite3_finalize(stmt);
        at = rest;
    }
    sqlite3_close(db);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.dat"));
    QFile::remove(path);
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (input.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(input);
    } else if (input.mid(4, 15) == "Standard Jet DB") {
        return 0; // Access banks are read by a child process, fuzzed on their own
    } else if (!makeBank(path, input)) {
        return 0;
    }

    const drivoq::QuestionBank bank(path);
    try {
        const QList<drivoq::ChapterRow> chapters = bank.chapters();
        for (qsizetype i = 0; i < chapters.size() && i < 4; ++i) {
            bank.questionCount(chapters[i].teamId);
            bank.questions(chapters[i].teamId);
        }
        bank.countsPerChapter();
        bank.questions(QStringLiteral("1"));
    } catch (const drivoq::BankError&) {
    }
    return 0;
}
