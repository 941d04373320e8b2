#pragma once

#include "Comparison.h"

#include <QList>
#include <QString>

// The comparisons as a Markdown table: medians of both sides, the median
// ratio, its target and whether it is met. Ready to paste into docs/benchmarks.md.
QString resultTable(const QList<Comparison> &rows);
