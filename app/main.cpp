/*
 * Starts the program: the locale fallback, the application object, its Opening step and then the
 * event loop.
 */
#include "StartLocale.h"
#include "Velkor.h"

int main(int argc, char *argv[])
{
    chooseUtf8WhenNoLocale();
    Velkor app(argc, argv);
    app.Opening();
    return app.exec();
}
