/*
 * Sets the application's name, version, domain and desktop id, then loads Qt's Spanish words.
 * Opening shows the shared main window.
 */
#include "Velkor.h"

#include "MakerInfo.h"
#include "QtSpanish.h"
#include "VersionData.h"
#include "Window1.h"
#include "WindowTexts.h"

Velkor::Velkor(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(WindowTexts::productName);
    setApplicationVersion(VersionData::versionText);
    setOrganizationDomain(MakerInfo::domain);
    setDesktopFileName(MakerInfo::appId);
    loadQtSpanish(this);
}

void Velkor::Opening()
{
    Window1::instance()->show();
}
