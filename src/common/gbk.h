#pragma once

#include <QByteArray>
#include <QString>

namespace drivoq::gbk {

/// Text files of the program (settings, record log) are GBK (code page 936).
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

} // namespace drivoq::gbk
