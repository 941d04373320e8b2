// Starts Velkor as main() does, then, once the event loop runs, prints the
// character set the C library works in and whether the window is shown, and
// quits. tst_startlocale runs it with a bare environment.
#include "StartLocale.h"
#include "Velkor.h"
#include "Window1.h"

#include <QTimer>

#include <langinfo.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    chooseUtf8WhenNoLocale();
    Velkor app(argc, argv);
    app.Opening();
    QTimer::singleShot(0, &app, [] {
        std::printf("%s\n%s\n", nl_langinfo(CODESET), Window1::instance()->isVisible() ? "shown" : "hidden");
        QCoreApplication::quit();
    });
    return app.exec();
}
