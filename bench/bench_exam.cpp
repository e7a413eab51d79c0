// Composing an exam paper from a bank of 5,000 questions (ten chapters of 500, stored interleaved,
// every tenth question with a picture of about 6 KB of RTF): every chapter is counted and loaded,
// and the quotas drawn. The baseline reads the same rows, chapter by chapter, with the sqlite3 C API.

#include "bank/questionbank.h"
#include "common/buildinfo.h"
#include "exam/papercomposer.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "timesreporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int chapters = 10;
constexpr int perChapter = 500;

void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct Bank
{
    QTemporaryDir dir;
    QString path;

    Bank()
    {
        path = dir.filePath(QStringLiteral("data.dat"));
        sqlite3* db = nullptr;
        if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot create the bench bank");
        exec(db, "create table tab_team (team_id text not null, team_name text not null)");
        exec(db,
             "create table tab_question (question_id integer not null, question_content text not null, "
             "question_type integer not null, question_answer text not null, question_image text not null, "
             "team_id text not null)");
        exec(db, "begin");
        sqlite3_stmt* team = nullptr;
        sqlite3_prepare_v2(db, "insert into tab_team values (?, ?)", -1, &team, nullptr);
        for (int c = 1; c <= chapters; ++c) {
            const std::string id = std::to_string(c);
            sqlite3_bind_text(team, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(team, 2, ("第" + id + "章").c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(team);
            sqlite3_reset(team);
        }
        sqlite3_finalize(team);

        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "insert into tab_question values (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
        const std::string noPicture = "{\\rtf1\\ansi\\ansicpg936" + std::string(130, ' ') + "\\par}";
        const std::string picture = "{\\rtf1{\\pict\\pngblip " + std::string(6000, 'a') + "}}";
        const std::string content = "在道路上驾驶机动车遇到前方交通拥堵时，应当依次排队等候，"
                                    "不得借道超车或者占用对面车道，也不得穿插等候的车辆。";
        for (int n = 1; n <= perChapter; ++n) {
            for (int c = 1; c <= chapters; ++c) {
                const bool yesNo = n % 2 == 1;
                const std::string chapter = std::to_string(c);
                sqlite3_bind_int(insert, 1, c * 1000 + n);
                sqlite3_bind_text(insert, 2, content.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_int(insert, 3, yesNo ? 1 : 0);
                sqlite3_bind_text(insert, 4, yesNo ? "R" : "2", -1, SQLITE_STATIC);
                const std::string& image = n % 10 == 0 ? picture : noPicture;
                sqlite3_bind_text(insert, 5, image.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_text(insert, 6, chapter.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        }
        sqlite3_finalize(insert);
        exec(db, "commit");
        sqlite3_close(db);
    }
};

Bank& bank()
{
    static Bank b;
    return b;
}

// Open read-only, then for each chapter count its questions and copy the five fields of every
// row, with bound parameters; close.
void BM_Sqlite3ReadChapters(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(bank().path);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "select count(*) from tab_question where team_id=?", -1, &count, nullptr);
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db,
                           "select question_id, question_content, question_type, question_answer, "
                           "question_image from tab_question where team_id=?",
                           -1, &rows, nullptr);
        int total = 0;
        for (int c = 1; c <= chapters; ++c) {
            const std::string chapter = std::to_string(c);
            sqlite3_bind_text(count, 1, chapter.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(count);
            benchmark::DoNotOptimize(sqlite3_column_int(count, 0));
            sqlite3_reset(count);
            sqlite3_bind_text(rows, 1, chapter.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(rows) == SQLITE_ROW) {
                const int id = sqlite3_column_int(rows, 0);
                std::string content(reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)));
                const int type = sqlite3_column_int(rows, 2);
                std::string answer(reinterpret_cast<const char*>(sqlite3_column_text(rows, 3)));
                std::string image(reinterpret_cast<const char*>(sqlite3_column_text(rows, 4)));
                benchmark::DoNotOptimize(id + type);
                benchmark::DoNotOptimize(content.data());
                benchmark::DoNotOptimize(answer.data());
                benchmark::DoNotOptimize(image.data());
                ++total;
            }
            sqlite3_reset(rows);
        }
        sqlite3_finalize(count);
        sqlite3_finalize(rows);
        sqlite3_close(db);
        if (total != chapters * perChapter)
            state.SkipWithError("wrong number of rows");
    }
    state.counters["rows"] = chapters * perChapter;
}

void BM_ComposeExamPaper(benchmark::State& state)
{
    const drivoq::QuestionBank questionBank(bank().path);
    const QStringList quotas = QStringLiteral(DRIVOQ_DEFAULT_QUOTAS).split(QLatin1Char(','));
    drivoq::ClockRandomSource random;
    drivoq::ExamPaper paper;
    for (auto _ : state) {
        const auto result = drivoq::ComposeExamPaper(quotas, questionBank, random, paper);
        if (!result.ok || paper.size() != drivoq::examPaperSize)
            state.SkipWithError("composition failed");
    }
    state.counters["rows"] = chapters * perChapter;
}

BENCHMARK(BM_Sqlite3ReadChapters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeExamPaper)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bank();
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto [baseline, baselineCpu] = reporter.timeOf("BM_Sqlite3");
    const auto [compose, composeCpu] = reporter.timeOf("BM_ComposeExamPaper");
    if (baseline > 0 && compose > 0 && baselineCpu > 0) {
        std::printf("\npaper from %d questions: composition %.2f ms, sqlite3 C API %.2f ms: ratio %.2f "
                    "(CPU ratio %.2f; goal <= 2)\n",
                    chapters * perChapter, compose, baseline, compose / baseline, composeCpu / baselineCpu);
    }
    benchmark::Shutdown();
    return 0;
}
