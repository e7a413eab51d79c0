#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OmbrixDrivoq"));
    QLabel window(QStringLiteral("OmbrixDrivoq个人版 V2.0"));
    window.resize(460, 470);
    window.show();
    return QApplication::exec();
}
