#pragma once

#include "learning/examoutcome.h"

#include "common/viewlogic.h"

namespace drivoq::learning {

/// What the exam result window "考试成绩" shows.
struct ExamScoreView
{
    QString scoreText;   ///< "90分"
    QString verdictText; ///< "合格" or "不合格"
    bool passed = false;
    QString timeUsedText;   ///< "用时 12分05秒"
    QString rightText;      ///< "答对 88 题"
    QString wrongText;      ///< "答错 7 题"
    QString unansweredText; ///< "未答 5 题"
    bool reviewEnabled = true;
};

/// The logic of the exam result window: the figures of one finished exam.
class ExamScoreLogic : public ViewLogic
{
    Q_OBJECT

public:
    explicit ExamScoreLogic(ExamOutcome outcome, QObject* parent = nullptr);

    const ExamScoreView& view() const noexcept { return m_view; }
    const ExamOutcome& outcome() const noexcept { return m_outcome; }

private:
    ExamOutcome m_outcome;
    ExamScoreView m_view;
};

/// "12分05秒"
QString durationText(int seconds);

} // namespace drivoq::learning
