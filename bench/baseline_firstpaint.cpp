#include "FirstPaintReport.h"

#include <QApplication>
#include <QMainWindow>
#include <QSize>

namespace {
// The size of Velkor's content area.
constexpr QSize windowSize(760, 736);
}

// What Qt alone costs: an empty main window of Velkor's size from the same Qt.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaintReport report(app);
    QMainWindow window;
    window.resize(windowSize);
    window.show();
    return app.exec();
}
