#pragma once

class QCoreApplication;

// The program speaks Spanish whatever the locale, so Qt's own words (the text
// areas' context menus, the standard buttons of dialogs) are loaded in
// Spanish too, from Qt's translations (Debian's qt6-translations-l10n). The
// program's own texts are not translated and stay as they are. Returns
// whether they were found; without them Qt's words stay English, and a
// warning says where they were looked for.
bool loadQtSpanish(QCoreApplication *application);
