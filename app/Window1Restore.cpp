#include "Window1.h"

#include "CompareReport.h"
#include "Restore.h"
#include "RestorePlan.h"
#include "RestoreTexts.h"
#include "Velkor1.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTextEdit>

void Window1::setSystemFiles(const SystemFiles &files)
{
    m_systemFiles = files;
}

bool Window1::_FileComparar_Action()
{
    const TuningOptions o = tuningOptions();
    const SystemFiles files = m_systemFiles;
    showEngineResult([o, files](Velkor1 &engine) {
        return compareReport(engine.BuildConf(o.ecn, o.backlog, o.timeouts, o.bbr), files);
    });
    return true;
}

bool Window1::_FileRestaurar_Action()
{
    const RestorePlan plan = RestorePlan::make(m_systemFiles);
    if (plan.nothingToRestore()) {
        m_txtOutput->setPlainText(plan.nothingMessage());
        return true;
    }
    QMessageBox question(QMessageBox::Question, RestoreTexts::confirmTitle, plan.confirmation(),
                         QMessageBox::Yes | QMessageBox::No, this);
    // The record's ignored lines are shown as they are: never read as markup.
    question.setTextFormat(Qt::PlainText);
    question.button(QMessageBox::Yes)->setText(RestoreTexts::confirmYes);
    question.button(QMessageBox::No)->setText(RestoreTexts::confirmNo);
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) {
        m_txtOutput->setPlainText(RestoreTexts::cancelled);
        return true;
    }
    showEngineResult([&plan](Velkor1 &engine) { return restore(engine, plan); });
    return true;
}
