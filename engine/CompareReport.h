#pragma once

#include "DropInFile.h"
#include "SystemFiles.h"

#include <QString>

// "Comparar con el sistema": for the built file `conf`, a first line with the
// number of values that installing it would change and the state of the
// installed drop-in file, then one marked line per key. Reads the kernel's
// values and the drop-in file itself; runs nothing.
QString compareReport(const QString &conf, const SystemFiles &files);

// The check shown after "Aplicar (root)": when the drop-in file was written
// again since `before` and now holds exactly `conf`, a heading with how many of
// its values are in force and one marked line per key; otherwise (nothing was
// installed) an empty text.
QString installCheck(const QString &conf, const FileStamp &before, const SystemFiles &files);
