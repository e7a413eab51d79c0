#pragma once

#include <QString>

#include <cmath>

namespace drivoq::textconv {

/// Reads a text as a Boolean the way the program's stored values are written: "True" or "False"
/// in any letter case, or a number (0 is false, any other number true). Blanks around the text are
/// ignored. Sets *ok to false, and returns false, for any other text, the empty text included.
inline bool toBoolean(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    *ok = true;
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double number = t.toDouble(&isNumber);
    if (isNumber && std::isfinite(number))
        return number != 0.0;
    *ok = false;
    return false;
}

/// Outcome of reading a text as a 16-bit signed whole number.
enum class Int16Status
{
    Ok,
    NotANumber,
    NotWhole,
    OutOfRange
};

/// Reads a text as a 16-bit signed whole number ("12", " -3 ", "+7", "12.0"); blanks around it are
/// ignored. A fraction such as "12.5" is not rounded but refused.
inline Int16Status toInt16(const QString& text, qint16* value)
{
    bool isNumber = false;
    const double number = text.trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(number))
        return Int16Status::NotANumber;
    if (number != std::trunc(number))
        return Int16Status::NotWhole;
    if (number < -32768.0 || number > 32767.0)
        return Int16Status::OutOfRange;
    *value = static_cast<qint16>(number);
    return Int16Status::Ok;
}

} // namespace drivoq::textconv
