#include "Velkor.h"
#include "Window1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <memory>

// Qt's own words in Spanish, as the program's application object loads them,
// whatever the locale; the program's own captions, the English menu bar among
// them, as they are.
class TestQtSpanish : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void qtWordsAreSpanish();
    void ownCaptionsStay();
};

void TestQtSpanish::initTestCase()
{
    const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm");
    if (!QFileInfo::exists(catalogue))
        QSKIP("Qt's Spanish translations are missing (package qt6-translations-l10n)");
}

void TestQtSpanish::qtWordsAreSpanish()
{
    Window1 *window = Window1::instance();
    const std::unique_ptr<QMenu> menu(window->txtOutput()->createStandardContextMenu());
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            entries << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
    }
    QVERIFY2(entries.contains(QStringLiteral("&Copiar")), qPrintable(entries.join(QLatin1Char('|'))));
    QVERIFY2(entries.contains(QStringLiteral("Seleccionar todo")), qPrintable(entries.join(QLatin1Char('|'))));

    // The About box's button, as the platform makes it.
    QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("Velkor"), QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("Aceptar"));
    window->close();
}

void TestQtSpanish::ownCaptionsStay()
{
    Window1 *window = Window1::instance();
    QStringList titles;
    for (const QAction *title : window->menuBar()->actions())
        titles << title->text();
    QCOMPARE(titles, QStringList({"&File", "&Edit", "Window", "&Help"}));
    QCOMPARE(window->FileQuit()->text(), QStringLiteral("E&xit"));
    QCOMPARE(window->EditCopy()->text(), QStringLiteral("&Copy"));
    QCOMPARE(window->btnEstado()->text(), QStringLiteral("Leer estado"));
    window->close();
}

int main(int argc, char *argv[])
{
    // A locale that is neither Spanish nor English: the choice does not follow it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Velkor application(argc, argv);
    TestQtSpanish test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qtspanish.moc"
