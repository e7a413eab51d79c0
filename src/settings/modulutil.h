#pragma once

#include <QString>
#include <QStringList>

namespace drivoq {

/// The settings file "vedo.ini", section "SYSTEM". Every call opens the file afresh;
/// reads never fail (anything missing reads as the empty value), writes return 0 on failure.
class ModulUtil
{
public:
    explicit ModulUtil(QString iniPath);

    const QString& path() const noexcept { return m_path; }

    QString GetExamShow() const;
    bool GetShowDialog() const;
    qint16 SetShowDialog(bool flag) const;
    QStringList GetQuestionNum() const;
    qint16 SetQuestionNum(const QString& list) const;
    QStringList GetSchedule() const;
    qint16 SetSchedule(const QString& list) const;

private:
    QString m_path;
};

} // namespace drivoq
