#include "learning/examoutcome.h"

#include "bank/questionbank.h"
#include "exam/examlogic.h"

#include <QHash>

namespace drivoq::learning {

int ExamOutcome::rightCount() const
{
    int n = 0;
    for (const OutcomeQuestion& q : questions)
        n += q.right() ? 1 : 0;
    return n;
}

int ExamOutcome::wrongCount() const
{
    int n = 0;
    for (const OutcomeQuestion& q : questions)
        n += q.answered() && !q.right() ? 1 : 0;
    return n;
}

int ExamOutcome::unansweredCount() const
{
    int n = 0;
    for (const OutcomeQuestion& q : questions)
        n += q.answered() ? 0 : 1;
    return n;
}

QList<BookQuestion> ExamOutcome::wrongQuestions() const
{
    QList<BookQuestion> result;
    for (const OutcomeQuestion& q : questions) {
        if (q.answered() && !q.right() && !q.teamId.isEmpty())
            result.append({q.teamId, q.question->id});
    }
    return result;
}

ExamOutcome outcomeOf(const ExamLogic& exam)
{
    ExamOutcome outcome;
    int number = 0;
    for (const QuestionListPtr& slot : exam.paper()) {
        ++number;
        if (!slot)
            continue;
        auto copy = std::make_shared<QuestionList>(*slot);
        if (const ResultClassPtr stored = exam.answerAt(number)) {
            copy->myAnswer = stored->myAnswer;
            copy->myResult = stored->myResult;
        }
        outcome.questions.append({number, copy, QString()});
    }
    outcome.score = exam.score();
    outcome.secondsUsed = exam.timeUp() ? examDurationSeconds : examDurationSeconds - exam.clockSeconds();
    return outcome;
}

void findChapters(ExamOutcome& outcome, const QuestionBank& bank)
{
    QHash<qint16, QList<OutcomeQuestion*>> byId;
    for (OutcomeQuestion& q : outcome.questions)
        byId[q.question->id].append(&q);
    for (const ChapterRow& chapter : bank.chapters()) {
        for (const QuestionRow& row : bank.questions(chapter.teamId)) {
            const auto it = byId.constFind(row.id);
            if (it == byId.constEnd())
                continue;
            for (OutcomeQuestion* q : *it) {
                if (q->teamId.isEmpty() && q->question->content == row.content)
                    q->teamId = chapter.teamId;
            }
        }
    }
}

QString answerName(bool yesNoQuestion, const QString& code)
{
    if (code.isEmpty())
        return QStringLiteral("未作答");
    if (yesNoQuestion) {
        if (code == QLatin1String("R"))
            return QStringLiteral("是");
        if (code == QLatin1String("W"))
            return QStringLiteral("否");
    }
    return code;
}

} // namespace drivoq::learning
