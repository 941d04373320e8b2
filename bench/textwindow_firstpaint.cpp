#include "FirstPaintReport.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QRect>
#include <QSize>

namespace {
// The size of Velkor's content area.
constexpr QSize windowSize(760, 736);
constexpr QRect labelGeometry(20, 20, 720, 20);
// Accented letters and the emoji that Velkor's introduction starts its
// second block with, so the same fonts are loaded, the emoji font included.
const QString sampleText = QStringLiteral("\U0001F4A1 Una línea de texto");
}

// What showing any text costs: the empty main window with one line of text.
// It tells how much of Velkor's start-up is Qt's text machinery and fonts.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaintReport report(app);
    QMainWindow window;
    window.resize(windowSize);
    auto *line = new QLabel(sampleText, &window);
    line->setGeometry(labelGeometry);
    window.show();
    return app.exec();
}
