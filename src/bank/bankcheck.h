#pragma once

#include "bank/questionbank.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace drivoq::bankcheck {

/// The exam's default questions per chapter, chapters 1 to 10; they sum to 100.
inline constexpr int kDefaultQuota[10] = {1, 6, 18, 10, 18, 8, 8, 7, 12, 12};

struct ChapterFigures
{
    QString teamId;
    QString teamName;
    int questions = 0;
    int pictures = 0;
};

/// What a bank holds, for judging its balance.
struct BankFigures
{
    int yesNo = 0;
    int right = 0; ///< yes/no questions answered "R"
    int wrong = 0; ///< yes/no questions answered "W"
    int choice = 0;
    int choiceAnswers[3] = {0, 0, 0}; ///< choice questions answered "1", "2", "3"
    int pictures = 0;
    QList<ChapterFigures> chapters;
};

struct CheckResult
{
    QStringList problems; ///< one line each; empty when the bank is fit to ship
    BankFigures figures;
};

/// Checks a bank file: ten chapters "1" to "10", every chapter readable with at least its default
/// quota of questions, ids unique across the bank, answers valid for their type, pictures that
/// decode and that both windows show whole, with the question's text and options ending above the
/// picture, no question text twice, no question outside the ten chapters. Needs a GUI application
/// (text is measured with the windows' font).
CheckResult checkBank(const QString& path);
/// The same for a bank source (an Access 97 bank needs one with a cache).
CheckResult checkBank(const QuestionBank& bank);

/// The figures as printable lines: shares of R/W and 1/2/3 answers, pictures, per-chapter counts.
QStringList describeFigures(const BankFigures& figures);

} // namespace drivoq::bankcheck
