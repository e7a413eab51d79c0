// Stepping to the next question in the practice (下一题), which saves the position shown in the
// settings file. The practice hands the save to a worker thread; the baseline does the very same
// steps and writes the very same lists on the window's thread, flushed to the disk, as the window
// did before. The settings file lives in the working folder (the build folder on a real disk), not
// in /tmp, so that the flush costs what it costs on a learner's disk.

#include "common/dialogport.h"
#include "practice/practicelogic.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "timesreporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {

constexpr int questionsInChapter = 200;

class SilentDialogs : public drivoq::DialogPort
{
public:
    void inform(const QString&, const QString&) override {}
    bool confirm(const QString&, const QString&) override { return false; }
};

/// A program folder with a bank of one chapter of 200 questions and the shipped settings file.
struct Folder
{
    QTemporaryDir dir{QDir::current().filePath(QStringLiteral("bench-practicestep-XXXXXX"))};
    drivoq::AppPaths paths;

    Folder()
    {
        paths.programDir = dir.path();
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(paths.bankPath()).constData(), &db);
        sqlite3_exec(
            db,
            "create table tab_team (team_id text not null, team_name text not null);"
            "create table tab_question (question_id integer not null, question_content text not null,"
            " question_type integer not null, question_answer text not null,"
            " question_image text not null, team_id text not null);"
            "insert into tab_team values ('1', '绪论');"
            "begin;",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "insert into tab_question values (?, ?, ?, ?, ?, '1')", -1, &insert, nullptr);
        const std::string noPicture = "{\\rtf1\\ansi\\ansicpg936" + std::string(130, ' ') + "\\par}";
        for (int i = 1; i <= questionsInChapter; ++i) {
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, "机动车在道路上行驶时，遇到前方路口信号灯变为黄灯，应当如何处理？",
                              -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 3, 1);
            sqlite3_bind_text(insert, 4, "R", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, noPicture.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);

        QFile ini(paths.settingsPath());
        ini.open(QIODevice::WriteOnly);
        ini.write("[SYSTEM]\r\nExamShow=考试须知\r\nShowDialog=True\r\nQuestionNum=10,10,10,10,10,10,10,10,"
                  "10,10\r\n"
                  "Schedule=1,1,1,1,1,1,1,1,1,1\r\n");
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

/// One step forward, or back to the start of the chapter at its end.
void step(drivoq::PracticeLogic& logic)
{
    if (logic.questionNo() < questionsInChapter)
        logic.NextQuestion();
    else
        logic.RestartChapter();
}

// 下一题 as the practice does it now: the write of the position is queued for the worker thread.
void BM_StepWithWriteBehind(benchmark::State& state)
{
    SilentDialogs dialogs;
    drivoq::PracticeLogic logic(folder().paths, dialogs);
    logic.Load();
    logic.SelectChapter(QStringLiteral("c1"), QStringLiteral("绪论"));
    for (auto _ : state)
        step(logic);
    logic.FlushProgress(); // after the timed loop: the worker's writes do not count as clicks
}

// The same steps, each list written on the calling thread before the step returns.
void BM_StepSavingOnWindowThread(benchmark::State& state)
{
    SilentDialogs dialogs;
    drivoq::PracticeLogic logic(folder().paths, dialogs, drivoq::ProgressSaver::Mode::OnCallingThread);
    logic.Load();
    logic.SelectChapter(QStringLiteral("c1"), QStringLiteral("绪论"));
    for (auto _ : state)
        step(logic);
}

BENCHMARK(BM_StepWithWriteBehind)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_StepSavingOnWindowThread)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.timeOf("BM_StepWithWriteBehind").first;
    const double baseline = reporter.timeOf("BM_StepSavingOnWindowThread").first;
    if (ours > 0 && baseline > 0)
        std::printf("ratio step_with_write_behind / step_saving_on_window_thread = %.3f (goal: < 1; the "
                    "click no longer waits for the disk)\n",
                    ours / baseline);
    benchmark::Shutdown();
    return 0;
}
