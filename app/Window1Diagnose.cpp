#include "Window1.h"

#include "BusyGuard.h"
#include "DiagnosisTexts.h"
#include "Velkor1.h"
#include "WindowTexts.h"

#include <QProgressDialog>

namespace {

QString progressText(int elapsedMs, int windowMs)
{
    return DiagnosisTexts::progressLabel.arg(elapsedMs / 1000).arg(windowMs / 1000);
}

} // namespace

void Window1::setDiagnosisSetup(const ConnectionDiagnosis::Setup &setup)
{
    m_diagnosisSetup = setup;
}

bool Window1::_FileDiagnosticar_Action()
{
    ConnectionDiagnosis::Setup setup = m_diagnosisSetup;
    setup.sysctlRoot = m_engineFactory()->Files().sysctlRoot;
    setup.captions = {WindowTexts::cbECN, WindowTexts::cbBacklog, WindowTexts::cbTimeouts, WindowTexts::cbBBR};

    // The dialog owns the diagnosis; the guard keeps the rest of the window
    // still while the dialog's Cancel button (or Escape) stays usable.
    auto *progress = new QProgressDialog(progressText(0, setup.windowMs), DiagnosisTexts::progressCancel, 0,
                                         setup.windowMs, this);
    progress->setObjectName(QStringLiteral("dlgDiagnostico"));
    progress->setWindowTitle(DiagnosisTexts::progressTitle);
    progress->setAccessibleName(DiagnosisTexts::progressTitle);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    auto *busy = new BusyGuard(this, progress);
    // Should the window go before the diagnosis ends, the guard goes with it.
    busy->setParent(progress);
    auto *diagnosis = new ConnectionDiagnosis(setup, progress);

    connect(diagnosis, &ConnectionDiagnosis::progressed, progress, [progress](int elapsedMs, int windowMs) {
        progress->setValue(elapsedMs);
        progress->setLabelText(progressText(elapsedMs, windowMs));
    });
    connect(progress, &QProgressDialog::canceled, diagnosis, &ConnectionDiagnosis::cancel);
    connect(diagnosis, &ConnectionDiagnosis::finished, this, [this, progress, busy](const DiagnosisOutcome &outcome) {
        delete busy;
        progress->hide();
        // The diagnosis is still in its own signal: it goes with the dialog later.
        progress->deleteLater();
        showResult(outcome.text, outcome.summary);
    });
    progress->show();
    diagnosis->start();
    return true;
}
