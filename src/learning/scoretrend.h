#pragma once

#include "common/viewlogic.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace drivoq::learning {

/// How many of the latest scores the trend shows.
constexpr int trendLength = 30;

/// What the score trend window "成绩走势" shows.
struct ScoreTrendView
{
    QList<int> scores; ///< oldest first, at most trendLength
    int passLine = 90;
    int passedCount = 0;
    QString passRateText; ///< "最近 30 次考试：合格 12 次，合格率 40%"
    QString emptyText;    ///< shown instead of the chart when there is no score
};

/// The score of one record line ("… 至 …      87分"), or -1 when the line holds none.
int scoreOfRecord(const QString& line);

/// The trend of the record log's lines (newest first, as the log keeps them).
ScoreTrendView scoreTrend(const QStringList& recordLines);

/// The logic of the score trend window.
class ScoreTrendLogic : public ViewLogic
{
    Q_OBJECT

public:
    explicit ScoreTrendLogic(const QStringList& recordLines, QObject* parent = nullptr);
    const ScoreTrendView& view() const noexcept { return m_view; }

private:
    ScoreTrendView m_view;
};

} // namespace drivoq::learning
