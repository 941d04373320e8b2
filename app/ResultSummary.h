#pragma once

#include <QString>

// The one line a screen reader announces after an operation, so that the
// user hears its outcome without leaving the control they are on.
namespace ResultSummary {

// The first line of `text` that holds more than blanks, trimmed; empty when there is none.
QString firstLine(const QString &text);

// After "Leer estado": the line with the kernel release, or the first line
// when the report has none (bash could not run).
QString status(const QString &report);

// After "Generar conf": how many settings the file text `conf` holds.
QString conf(const QString &conf);

// After "Aplicar (root)", whose text `shown` is for a file of `settings`
// settings: the heading of the check of what is in force when the file was
// installed, else the first line. The check is the text's last block, its
// heading followed by one line per setting; anything before it may be what a
// login profile printed, so nowhere else counts.
QString applied(const QString &shown, qsizetype settings);

} // namespace ResultSummary
