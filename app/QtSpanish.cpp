/*
 * Loads Qt's own Spanish catalogue from Qt's translations folder into a translator owned by the
 * application and installs it. When the file is missing, it warns and discards the translator.
 */
#include "QtSpanish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's catalogue of its widgets' and dialogs' words, in Qt's translations folder.
const QString qtCatalogue = QStringLiteral("qtbase");
const QString catalogueSeparator = QStringLiteral("_");

} // namespace

bool loadQtSpanish(QCoreApplication *application)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(application);
    // With this separator, the lookup tries names such as qtbase_es.qm built from the Spanish
    // locale.
    if (!translator->load(QLocale(QLocale::Spanish), qtCatalogue, catalogueSeparator, folder)) {
        qWarning("Velkor: Qt's Spanish translations (%s_es.qm) are not in %s; Qt's own words stay in English.",
                 qPrintable(qtCatalogue), qPrintable(folder));
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
