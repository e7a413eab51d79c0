#include "bank/bankcheck.h"

#include "bank/answercoding.h"
#include "bank/questionbank.h"
#include "common/questionarea.h"
#include "picture/rtfpicture.h"

#include <QHash>

namespace drivoq::bankcheck {

namespace {

constexpr int kChapterCount = 10;

QString percent(int part, int whole)
{
    return whole > 0 ? QString::number(100.0 * part / whole, 'f', 1) + QLatin1Char('%') : QStringLiteral("-");
}

} // namespace

CheckResult checkBank(const QString& path)
{
    return checkBank(QuestionBank(path));
}

CheckResult checkBank(const QuestionBank& bank)
{
    CheckResult result;
    QStringList& problems = result.problems;
    BankFigures& figures = result.figures;

    QList<ChapterRow> chapters;
    try {
        chapters = bank.chapters();
    } catch (const BankError& e) {
        problems.append(e.message());
        return result;
    }

    QHash<QString, QString> names;
    for (const ChapterRow& c : std::as_const(chapters)) {
        bool ok = false;
        const int n = c.teamId.toInt(&ok);
        if (names.contains(c.teamId))
            problems.append(QStringLiteral("tab_team 中章节 team_id “%1”出现了不止一次").arg(c.teamId));
        else if (!ok || n < 1 || n > kChapterCount || QString::number(n) != c.teamId)
            problems.append(
                QStringLiteral("tab_team 中有多余的章节 team_id “%1”（%2）").arg(c.teamId, c.teamName));
        names.insert(c.teamId, c.teamName);
    }

    // An id repeated within a chapter makes the chapter unreadable (the bank refuses it, and the
    // practice window keys a chapter's answers by id); across chapters ids may repeat freely.
    QHash<QString, std::pair<QString, int>> textPlace;
    int questionsRead = 0;
    bool allRead = true;
    for (int n = 1; n <= kChapterCount; ++n) {
        const QString teamId = QString::number(n);
        const QString where = QStringLiteral("章节 %1 ").arg(teamId);
        if (!names.contains(teamId))
            problems.append(QStringLiteral("tab_team 中缺少章节 team_id “%1”").arg(teamId));

        QList<QuestionRow> rows;
        try {
            rows = bank.questions(teamId);
        } catch (const BankError& e) {
            problems.append(e.message());
            allRead = false;
            continue;
        }
        questionsRead += int(rows.size());
        ChapterFigures chapter{teamId, names.value(teamId), int(rows.size()), 0};
        if (rows.size() < kDefaultQuota[n - 1])
            problems.append(QStringLiteral("%1只有 %2 道题，少于考试默认抽取的 %3 道")
                                .arg(where)
                                .arg(rows.size())
                                .arg(kDefaultQuota[n - 1]));

        for (const QuestionRow& row : std::as_const(rows)) {
            const QString at = QStringLiteral("%1题号 %2").arg(where).arg(row.id);
            if (row.questionType) {
                ++figures.yesNo;
                if (row.answer == QLatin1String("R"))
                    ++figures.right;
                else if (row.answer == QLatin1String("W"))
                    ++figures.wrong;
                else
                    problems.append(QStringLiteral("%1：判断题的答案“%2”应为 R 或 W").arg(at, row.answer));
            } else {
                ++figures.choice;
                const int choice = row.answer.size() == 1 ? row.answer.at(0).unicode() - u'1' : -1;
                if (choice >= 0 && choice < 3)
                    ++figures.choiceAnswers[choice];
                else
                    problems.append(QStringLiteral("%1：选择题的答案“%2”应为 1、2 或 3").arg(at, row.answer));
            }

            if (hasPicture(row.image)) {
                if (const std::optional<RtfPicture> picture = readFirstPicture(row.image)) {
                    ++figures.pictures;
                    ++chapter.pictures;
                    for (const QString& fault : pictureQuestionFaults(row.content, picture->displaySizePx()))
                        problems.append(QStringLiteral("%1：%2").arg(at, fault));
                } else {
                    problems.append(QStringLiteral("%1：题目图片无法解码").arg(at));
                }
            }

            const auto same = textPlace.constFind(row.content);
            if (same != textPlace.cend())
                problems.append(QStringLiteral("%1：题目文字与章节 %2 题号 %3 相同")
                                    .arg(at, same->first)
                                    .arg(same->second));
            else
                textPlace.insert(row.content, {teamId, row.id});
        }
        figures.chapters.append(chapter);
    }

    try {
        int total = 0;
        for (const ChapterCount& c : bank.countsPerChapter())
            total += c.count;
        if (allRead && total > questionsRead)
            problems.append(QStringLiteral("有 %1 道题不属于章节 1 到 %2（team_id 不是 “1” 到 “%2”）")
                                .arg(total - questionsRead)
                                .arg(kChapterCount));
    } catch (const BankError& e) {
        problems.append(e.message());
    }
    return result;
}

QStringList describeFigures(const BankFigures& f)
{
    QStringList lines;
    lines.append(QStringLiteral("判断题 %1 道：R（是）%2 道 %3，W（否）%4 道 %5")
                     .arg(f.yesNo)
                     .arg(f.right)
                     .arg(percent(f.right, f.yesNo))
                     .arg(f.wrong)
                     .arg(percent(f.wrong, f.yesNo)));
    QString choice = QStringLiteral("选择题 %1 道：").arg(f.choice);
    for (int i = 0; i < 3; ++i) {
        choice += QStringLiteral("%1%2 %3 道 %4")
                      .arg(i ? QStringLiteral("，") : QString())
                      .arg(i + 1)
                      .arg(f.choiceAnswers[i])
                      .arg(percent(f.choiceAnswers[i], f.choice));
    }
    lines.append(choice);
    lines.append(QStringLiteral("带图片的题 %1 道").arg(f.pictures));
    for (const ChapterFigures& c : f.chapters) {
        const int n = c.teamId.toInt();
        lines.append(QStringLiteral("章节 %1 %2：%3 道题（考试默认抽 %4 道），其中带图片 %5 道")
                         .arg(c.teamId, c.teamName)
                         .arg(c.questions)
                         .arg(n >= 1 && n <= kChapterCount ? kDefaultQuota[n - 1] : 0)
                         .arg(c.pictures));
    }
    return lines;
}

} // namespace drivoq::bankcheck
