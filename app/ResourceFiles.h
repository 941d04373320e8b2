#pragma once

#include <QString>

// Where a file delivered with the program lies: next to the program in the
// build tree, or in <prefix>/share/velkor once installed. Empty when neither
// folder holds it.
QString resourceFilePath(const QString &fileName);
