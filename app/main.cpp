#include "Velkor.h"

int main(int argc, char *argv[])
{
    Velkor app(argc, argv);
    app.Opening();
    return app.exec();
}
