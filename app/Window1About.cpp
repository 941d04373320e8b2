/*
 * Shows the about message in a plain-text box and then the composed help under the about heading;
 * clicking the logo opens the maker's site.
 */
#include "Window1.h"

#include "AboutTexts.h"
#include "HelpTexts.h"
#include "MakerInfo.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

bool Window1::_HelpAcercade_Action()
{
    QMessageBox box(this);
    box.setTextFormat(Qt::PlainText);
    box.setText(AboutTexts::message);
    box.exec();
    showComposedHelp(HelpTexts::aboutHeading);
    return true;
}

bool Window1::ImageViewer1_MouseDown(int, int)
{
    QDesktopServices::openUrl(QUrl(MakerInfo::site));
    return false;
}
