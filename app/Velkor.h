#pragma once

#include <QApplication>

// The application object: carries the version data and opens the main window.
class Velkor : public QApplication
{
    Q_OBJECT

public:
    Velkor(int &argc, char **argv);

    // Shows the shared main window; run once as the program starts.
    void Opening();
};
