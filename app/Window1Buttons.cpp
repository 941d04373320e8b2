#include "Window1.h"

#include "BusyGuard.h"
#include "Velkor1.h"
#include "WindowTexts.h"

#include <QCheckBox>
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

Window1::TuningOptions Window1::tuningOptions() const
{
    return {m_cbECN->isChecked(), m_cbBacklog->isChecked(), m_cbTimeouts->isChecked(), m_cbBBR->isChecked()};
}

void Window1::btnGenerar_Pressed()
{
    const TuningOptions o = tuningOptions();
    showEngineResult([o](Velkor1 &engine) { return engine.BuildConf(o.ecn, o.backlog, o.timeouts, o.bbr); });
}

void Window1::btnAplicar_Pressed()
{
    // What gets installed is rebuilt from the boxes, never taken from txtOutput.
    const TuningOptions o = tuningOptions();
    showEngineResult([o](Velkor1 &engine) {
        return engine.ApplyConf(engine.BuildConf(o.ecn, o.backlog, o.timeouts, o.bbr));
    });
}
