// Usage: apply_as_user ECN BACKLOG TIMEOUTS BBR   (each 0 or 1)
// Builds the drop-in text for those boxes and applies it the way "Aplicar
// (root)" does, and prints on standard output what the window would show. The
// end-to-end test runs it as an ordinary user.
#include "Velkor1.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList boxes = app.arguments().mid(1);
    if (boxes.size() != 4)
        return 2;
    const auto ticked = [&boxes](int i) { return boxes[i] == QStringLiteral("1"); };
    Velkor1 engine;
    const QString conf = engine.BuildConf(ticked(0), ticked(1), ticked(2), ticked(3));
    const QByteArray result = engine.ApplyConf(conf).toUtf8();
    std::fwrite(result.constData(), 1, size_t(result.size()), stdout);
    return 0;
}
