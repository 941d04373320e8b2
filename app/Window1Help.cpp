/*
 * Puts a help text for each control into txtDescripcion as the pointer enters it; entering the
 * description area itself shows the composed overview under a heading.
 */
#include "Window1.h"

#include "HelpTexts.h"

#include <QTextEdit>

void Window1::cbECN_MouseEnter()
{
    txtDescripcion()->setPlainText(HelpTexts::cbECN);
}

void Window1::cbBacklog_MouseEnter()
{
    txtDescripcion()->setPlainText(HelpTexts::cbBacklog);
}

void Window1::cbTimeouts_MouseEnter()
{
    txtDescripcion()->setPlainText(HelpTexts::cbTimeouts);
}

void Window1::cbBBR_MouseEnter()
{
    txtDescripcion()->setPlainText(HelpTexts::cbBBR);
}

void Window1::btnEstado_MouseEnter()
{
    txtDescripcion()->setPlainText(HelpTexts::btnEstado);
}

void Window1::btnGenerar_MouseEnter()
{
    txtDescripcion()->setPlainText(HelpTexts::btnGenerar);
}

void Window1::btnAplicar_MouseEnter()
{
    txtDescripcion()->setPlainText(HelpTexts::btnAplicar);
}

void Window1::txtDescripcion_MouseEnter()
{
    showComposedHelp(HelpTexts::hoverHeading);
}

void Window1::showComposedHelp(const QString &heading)
{
    const QChar lineEnd = QLatin1Char('\n');
    txtDescripcion()->setPlainText(HelpTexts::OverviewText);
    const QString overview = txtDescripcion()->toPlainText();
    // The result is a newline, the overview, a newline, the heading, a newline and then the
    // settings reference.
    txtDescripcion()->setPlainText(lineEnd + overview + lineEnd + heading + lineEnd + HelpTexts::SettingsReference);
}
