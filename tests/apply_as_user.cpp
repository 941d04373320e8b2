// Applies the drop-in text read from standard input the way "Aplicar (root)"
// does, and prints what the window would show. The end-to-end test runs it as
// an ordinary user.
#include "Velkor1.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QByteArray result = Velkor1().ApplyConf(QString::fromUtf8(input.readAll())).toUtf8();
    std::fwrite(result.constData(), 1, size_t(result.size()), stdout);
    return 0;
}
