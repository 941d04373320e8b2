#include "FirstPaintReport.h"
#include "Velkor.h"

// Velkor's own start-up, as the program `velkor` runs it, with the first-paint
// report added before the window is opened.
int main(int argc, char *argv[])
{
    Velkor app(argc, argv);
    FirstPaintReport report(app);
    app.Opening();
    return app.exec();
}
