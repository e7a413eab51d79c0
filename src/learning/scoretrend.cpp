#include "learning/scoretrend.h"

#include "learning/examoutcome.h"

#include <QRegularExpression>

#include <algorithm>

namespace drivoq::learning {

int scoreOfRecord(const QString& line)
{
    static const QRegularExpression score(QStringLiteral("\\s(\\d{1,3})分\\s*$"));
    const QRegularExpressionMatch match = score.match(line);
    if (!match.hasMatch())
        return -1;
    const int value = match.captured(1).toInt();
    return value <= 100 ? value : -1;
}

ScoreTrendView scoreTrend(const QStringList& recordLines)
{
    ScoreTrendView view;
    view.passLine = passScore;
    for (const QString& line : recordLines) {
        const int score = scoreOfRecord(line);
        if (score < 0)
            continue;
        view.scores.append(score);
        if (view.scores.size() == trendLength)
            break;
    }
    std::reverse(view.scores.begin(), view.scores.end());
    for (int score : std::as_const(view.scores))
        view.passedCount += score >= passScore ? 1 : 0;
    if (view.scores.isEmpty()) {
        view.emptyText = QStringLiteral("还没有考试成绩。");
        view.passRateText = QStringLiteral("合格率：—");
    } else {
        const int n = int(view.scores.size());
        view.passRateText = QStringLiteral("最近 %1 次考试：合格 %2 次，合格率 %3%")
                                .arg(n)
                                .arg(view.passedCount)
                                .arg(qRound(100.0 * view.passedCount / n));
    }
    return view;
}

ScoreTrendLogic::ScoreTrendLogic(const QStringList& recordLines, QObject* parent)
    : ViewLogic(parent), m_view(scoreTrend(recordLines))
{}

} // namespace drivoq::learning
