#include "settings/modulutil.h"

#include "common/textconv.h"
#include "settings/profile.h"

#include <limits>

namespace drivoq {

namespace {

const QString Section = QStringLiteral("SYSTEM");
// Buffer sizes of the reads: at most size - 1 bytes of a value are delivered.
constexpr int TextBuffer = 255;
constexpr int FlagBuffer = 6;
// The practice positions are read without a length limit.
constexpr int ScheduleBuffer = std::numeric_limits<int>::max();

qint16 written(bool ok)
{
    return ok ? 1 : 0;
}

} // namespace

ModulUtil::ModulUtil(QString iniPath) : m_path(std::move(iniPath)) {}

QString ModulUtil::GetExamShow() const
{
    QString text = profile::readString(m_path, Section, QStringLiteral("ExamShow"), TextBuffer);
    text.replace(u'#', u'\r');
    return text;
}

bool ModulUtil::GetShowDialog() const
{
    const QString text = profile::readString(m_path, Section, QStringLiteral("ShowDialog"), FlagBuffer);
    bool ok = false;
    const bool flag = textconv::toBoolean(text, &ok);
    return ok && flag;
}

qint16 ModulUtil::SetShowDialog(bool flag) const
{
    return written(profile::writeString(m_path, Section, QStringLiteral("ShowDialog"),
                                        flag ? QStringLiteral("True") : QStringLiteral("False")));
}

QStringList ModulUtil::GetQuestionNum() const
{
    return profile::readString(m_path, Section, QStringLiteral("QuestionNum"), TextBuffer).split(u',');
}

qint16 ModulUtil::SetQuestionNum(const QString& list) const
{
    return written(profile::writeString(m_path, Section, QStringLiteral("QuestionNum"), list));
}

QStringList ModulUtil::GetSchedule() const
{
    // The list holds one entry per chapter number up to the highest chapter practised, so a bank
    // with large chapter numbers writes more than the 254 bytes the other values are read with.
    // It is read whole: a cut list would lose (or cut in half) the positions at its end, and the
    // next save would write the loss back.
    return profile::readString(m_path, Section, QStringLiteral("Schedule"), ScheduleBuffer).split(u',');
}

qint16 ModulUtil::SetSchedule(const QString& list) const
{
    return written(profile::writeString(m_path, Section, QStringLiteral("Schedule"), list));
}

} // namespace drivoq
