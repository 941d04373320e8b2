#include "Window1.h"

#include "BusyGuard.h"
#include "Velkor1.h"
#include "WindowTexts.h"

#include <QTextEdit>

#include <exception>

void Window1::showEngineResult(const std::function<QString(Velkor1 &)> &operation)
{
    QString result;
    {
        BusyGuard busy(this);
        const std::unique_ptr<Velkor1> engine = m_engineFactory();
        try {
            result = operation(*engine);
        } catch (const std::exception &error) {
            result = WindowTexts::commandFailed.arg(QString::fromUtf8(error.what()));
        }
    }
    m_txtOutput->setPlainText(result);
}

void Window1::btnEstado_Pressed()
{
    showEngineResult([](Velkor1 &engine) { return engine.GetStatus(); });
}

void Window1::btnGenerar_Pressed()
{
}

void Window1::btnAplicar_Pressed()
{
}
