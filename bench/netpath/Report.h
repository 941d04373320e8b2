#pragma once

#include "CellTable.h"

#include <QList>
#include <QString>

// Prints the table and the ratios, and writes them with the plot to
// `folder`; what could not be written, or nothing.
QString report(const QList<Cell> &cells, const QString &folder, bool quick);
