#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream(stderr) << "usage: drivoq-bank build SRC_DIR OUT | check FILE\n";
    return 2;
}
