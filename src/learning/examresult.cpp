#include "learning/examresult.h"

namespace drivoq::learning {

QString durationText(int seconds)
{
    seconds = qMax(0, seconds);
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

ExamScoreLogic::ExamScoreLogic(ExamOutcome outcome, QObject* parent)
    : ViewLogic(parent), m_outcome(std::move(outcome))
{
    m_view.scoreText = QString::number(m_outcome.score) + QStringLiteral("分");
    m_view.passed = m_outcome.passed();
    m_view.verdictText = m_view.passed ? QStringLiteral("合格") : QStringLiteral("不合格");
    m_view.timeUsedText = QStringLiteral("用时 ") + durationText(m_outcome.secondsUsed);
    m_view.rightText = QStringLiteral("答对 %1 题").arg(m_outcome.rightCount());
    m_view.wrongText = QStringLiteral("答错 %1 题").arg(m_outcome.wrongCount());
    m_view.unansweredText = QStringLiteral("未答 %1 题").arg(m_outcome.unansweredCount());
    m_view.reviewEnabled = !m_outcome.questions.isEmpty();
}

} // namespace drivoq::learning
