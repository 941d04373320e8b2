#pragma once

#include <QPixmap>

// The logo, loaded once from "Image1.png" among the program's resource files.
// A missing or unreadable file gives a null picture and no error.
QPixmap Image1();
