// Restores the way "Restaurar valores anteriores…" does, after its
// confirmation, and prints the report the window would show. The end-to-end
// test runs it as a user whom polkit refuses.
#include "Restore.h"
#include "RestorePlan.h"
#include "Velkor1.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Velkor1 engine;
    const QByteArray report = restore(engine, RestorePlan::make(SystemFiles())).toUtf8();
    std::fwrite(report.constData(), 1, size_t(report.size()), stdout);
    return 0;
}
