#pragma once

#include "common/buildinfo.h"

#include <QString>

namespace drivoq::apptext {

// Fixed pieces that window captions and message boxes are joined from.
inline QString appTitle()
{
    return QStringLiteral("OmbrixDrivoq");
}
inline QString productTitle()
{
    return QStringLiteral("OmbrixDrivoq个人版");
}
inline QString versionSuffix()
{
    return QStringLiteral(" V" DRIVOQ_VERSION_TEXT);
}
inline QString companySuffix()
{
    return QStringLiteral(" Ombrix ");
}
inline QString practiceSuffix()
{
    return QStringLiteral(" - 章节练习");
}
inline QString examPracticeSuffix()
{
    return QStringLiteral(" - 考试练习");
}
inline QString examRoomSuffix()
{
    return QStringLiteral(" - 全真考场");
}

} // namespace drivoq::apptext
