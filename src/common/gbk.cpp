#include "common/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace drivoq::gbk {

QByteArray encode(const QString& text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

} // namespace drivoq::gbk
