/*
 * Tests the main window's menu bar through the Window1 singleton. Before each test, init shows the
 * window and waits until it is active. After each test, cleanup closes it and runs pending
 * deferred deletions. Helpers turn menu entries into "name|caption|shortcut[|separator]" strings
 * and list the enabled Edit items, so each check is one comparison against a table. The tests open
 * menus by Alt mnemonics, by the MenuClicks helpers and by mouse. They then look at the active
 * popup, the focus widget, the clipboard, the QMenu::triggered signal and the application's exit
 * code.
 */
#include "KernelFixture.h"
#include "MenuClicks.h"
#include "StandInEngine.h"
#include "Window1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// One entry of a menu as the user sees it: name, caption, shortcut, and
// whether it is a separator.
QString describe(const QAction *action)
{
    // PortableText keeps the shortcut spelled as "Ctrl+C" on every platform. A separator has empty
    // text and no shortcut, so FileSeparator1 gives "FileSeparator1|||separator".
    return action->objectName() + QLatin1Char('|') + action->text() + QLatin1Char('|')
           + action->shortcut().toString(QKeySequence::PortableText)
           + (action->isSeparator() ? QStringLiteral("|separator") : QString());
}

// Keeps the menu's order, so a table comparison also checks the order of entries.
QStringList describe(const QList<QAction *> &actions)
{
    QStringList entries;
    for (const QAction *action : actions)
        entries << describe(action);
    return entries;
}

// Separators are skipped, so the result holds only choosable items, in menu order, named by
// objectName.
QStringList enabledEditItems(Window1 *window)
{
    QStringList enabled;
    for (const QAction *action : window->EditMenu()->actions()) {
        if (!action->isSeparator() && action->isEnabled())
            enabled << action->objectName();
    }
    return enabled;
}

} // namespace

// The File, Edit, Window and Help menus of the main window.
class TestMenuBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fourMenusInOrder();
    void mnemonicsOpenTheirMenus_data();
    void mnemonicsOpenTheirMenus();
    void menuEntries_data();
    void menuEntries();
    void onlyTheFiveShortcuts();
    void itemsAreFoundByName();
    void fileItemsHaveLettersOfTheirOwn();
    void fileItemsChosenByTheirLetters_data();
    void fileItemsChosenByTheirLetters();
    void editItemsEnabledOnlyWhereTheyApply_data();
    void editItemsEnabledOnlyWhereTheyApply();
    void editItemsFollowTheAreaHoweverTheMenuOpens_data();
    void editItemsFollowTheAreaHoweverTheMenuOpens();
    void editCommandsWorkOnTheOutputArea();
    void editCommandsWorkByKeyboardAlone();
    void editShortcutsWorkOnTheOutputArea();
    void exitEndsTheProgram();

private:
    // A QPointer becomes null if the window is deleted, so cleanup never touches a deleted window.
    QPointer<Window1> m_window;
};

void TestMenuBar::init()
{
    m_window = Window1::instance();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Activation comes from the window system asynchronously, hence QTRY. Without it, Alt
    // mnemonics and shortcuts would not reach the window.
    m_window->activateWindow();
    QTRY_VERIFY(m_window->isActiveWindow());
}

void TestMenuBar::cleanup()
{
    if (m_window)
        m_window->close();
    // Runs any deleteLater posted while closing now, before the next test's init asks for the
    // window again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMenuBar::fourMenusInOrder()
{
    const QList<QAction *> titles = m_window->menuBar()->actions();
    QCOMPARE(titles.size(), 4);
    const QList<QMenu *> menus = {m_window->FileMenu(), m_window->EditMenu(), m_window->WindowMenu(),
                                  m_window->HelpMenu()};
    // "Window" has no '&', so its expected mnemonic is an empty QKeySequence, while the others
    // give Alt plus the letter after '&'.
    const QStringList captions = {"&File", "&Edit", "Window", "&Help"};
    const QStringList names = {"FileMenu", "EditMenu", "WindowMenu", "HelpMenu"};
    const QList<QKeySequence> mnemonics = {QKeySequence(Qt::ALT | Qt::Key_F), QKeySequence(Qt::ALT | Qt::Key_E),
                                           QKeySequence(), QKeySequence(Qt::ALT | Qt::Key_H)};
    for (int i = 0; i < 4; ++i) {
        QVERIFY(menus[i]);
        QCOMPARE(titles[i]->menu(), menus[i]);
        QCOMPARE(menus[i]->objectName(), names[i]);
        QCOMPARE(titles[i]->text(), captions[i]);
        QCOMPARE(QKeySequence::mnemonic(titles[i]->text()), mnemonics[i]);
        QVERIFY(titles[i]->isVisible());
        QVERIFY(titles[i]->isEnabled());
    }
}

void TestMenuBar::mnemonicsOpenTheirMenus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("Alt+F") << int(Qt::Key_F) << "FileMenu";
    QTest::newRow("Alt+E") << int(Qt::Key_E) << "EditMenu";
    QTest::newRow("Alt+H") << int(Qt::Key_H) << "HelpMenu";
}

void TestMenuBar::mnemonicsOpenTheirMenus()
{
    QFETCH(int, key);
    QFETCH(QString, menu);
    auto *opened = m_window->menuBar()->findChild<QMenu *>(menu);
    QVERIFY(opened);
    // Focus goes to a button first, so that Alt+letter starts from a plain widget rather than a
    // text area.
    m_window->btnEstado()->setFocus();
    QTest::keyClick(m_window->btnEstado(), Qt::Key(key), Qt::AltModifier);
    QTRY_VERIFY(opened->isVisible());
    // The opened menu must also be the active popup, the one that receives the next keys.
    QCOMPARE(QApplication::activePopupWidget(), opened);
    // Escape closes the menu, so the next row starts with no popup open.
    QTest::keyClick(opened, Qt::Key_Escape);
    QTRY_VERIFY(!opened->isVisible());
}

void TestMenuBar::menuEntries_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("entries");
    // Captions are compared exactly, with '&' markers and the "…" character. Separators carry
    // empty captions.
    QTest::newRow("File") << "FileMenu"
                          << QStringList{"FileComparar|&Comparar con el sistema|",
                                         "FileDiagnosticar|&Diagnosticar conexiones…|",
                                         "FileSeparator1|||separator",
                                         "FileRestaurar|&Restaurar valores anteriores…|",
                                         "FileSeparator2|||separator",
                                         "FileQuit|E&xit|"};
    QTest::newRow("Edit") << "EditMenu"
                          << QStringList{"EditUndo|&Undo|Ctrl+Z",
                                         "EditSeparator1|||separator",
                                         "EditCut|Cu&t|Ctrl+X",
                                         "EditCopy|&Copy|Ctrl+C",
                                         "EditPaste|&Paste|Ctrl+V",
                                         "EditClear|&Delete|",
                                         "EditSeparator2|||separator",
                                         "EditSelectAll|Select &All|Ctrl+A"};
    // An empty list checks that the Window menu has no entries at all.
    QTest::newRow("Window") << "WindowMenu" << QStringList();
    QTest::newRow("Help") << "HelpMenu" << QStringList{"HelpAcercade|Acerca de ...|"};
}

void TestMenuBar::menuEntries()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, entries);
    auto *shown = m_window->menuBar()->findChild<QMenu *>(menu);
    QVERIFY(shown);
    QCOMPARE(describe(shown->actions()), entries);
    for (const QAction *action : shown->actions())
        QVERIFY(action->isVisible());

    // What the user sees after a click on the menu's title.
    QMenuBar *bar = m_window->menuBar();
    clickMenuTitle(bar, shown);
    if (entries.isEmpty()) {
        // Nothing to choose from: depending on the Qt version an empty menu
        // opens as a bare frame or not at all, but it never shows an entry.
        QWidget *popup = QApplication::activePopupWidget();
        // Accepts either no popup, or this very menu still without actions.
        QVERIFY(!popup || (popup == shown && shown->actions().isEmpty()));
    } else {
        QTRY_COMPARE(QApplication::activePopupWidget(), shown);
        for (QAction *action : shown->actions())
            QVERIFY(!shown->actionGeometry(action).isEmpty());
    }
    // An empty menu may never have opened, so Escape is only sent when the menu is shown.
    if (shown->isVisible()) {
        QTest::keyClick(shown, Qt::Key_Escape);
        QTRY_VERIFY(!shown->isVisible());
    }
}

void TestMenuBar::onlyTheFiveShortcuts()
{
    QStringList shortcuts;
    // findChildren searches recursively, so it reaches the actions of every menu under the bar.
    // shortcuts() lists every binding, so any extra key on any item would show up as an extra
    // entry.
    for (const QAction *action : m_window->menuBar()->findChildren<QAction *>()) {
        for (const QKeySequence &shortcut : action->shortcuts())
            shortcuts << action->objectName() + QLatin1Char('=') + shortcut.toString(QKeySequence::PortableText);
    }
    // Sorting makes the check independent of the order in which children are found.
    shortcuts.sort();
    QCOMPARE(shortcuts, QStringList({"EditCopy=Ctrl+C", "EditCut=Ctrl+X", "EditPaste=Ctrl+V",
                                     "EditSelectAll=Ctrl+A", "EditUndo=Ctrl+Z"}));
}

void TestMenuBar::itemsAreFoundByName()
{
    const QList<QPair<QString, QAction *>> items = {
        {"FileComparar", m_window->FileComparar()},
        {"FileDiagnosticar", m_window->FileDiagnosticar()},
        {"FileSeparator1", m_window->FileSeparator1()},
        {"FileRestaurar", m_window->FileRestaurar()},
        {"FileSeparator2", m_window->FileSeparator2()},
        {"FileQuit", m_window->FileQuit()},
        {"EditUndo", m_window->EditUndo()},
        {"EditSeparator1", m_window->EditSeparator1()},
        {"EditCut", m_window->EditCut()},
        {"EditCopy", m_window->EditCopy()},
        {"EditPaste", m_window->EditPaste()},
        {"EditClear", m_window->EditClear()},
        {"EditSeparator2", m_window->EditSeparator2()},
        {"EditSelectAll", m_window->EditSelectAll()},
        {"HelpAcercade", m_window->HelpAcercade()},
    };
    for (const auto &[name, item] : items) {
        QVERIFY2(item, qPrintable(name));
        QCOMPARE(item->objectName(), name);
        // Only FileQuit may carry QuitRole. Any other item with it, or FileQuit without it, fails
        // this comparison.
        QCOMPARE(item->menuRole() == QAction::QuitRole, name == QStringLiteral("FileQuit"));
    }
    // The extra parentheses keep the commas inside the braced list from splitting the macro's
    // arguments.
    QCOMPARE(m_window->FileMenu()->actions(), (QList<QAction *>{m_window->FileComparar(), m_window->FileDiagnosticar(),
                                                                m_window->FileSeparator1(), m_window->FileRestaurar(),
                                                                m_window->FileSeparator2(), m_window->FileQuit()}));
    QCOMPARE(m_window->HelpMenu()->actions(), QList<QAction *>{m_window->HelpAcercade()});
}

// Every non-separator File item needs a '&' letter, and no two may share one. For the captions in
// menuEntries_data, that gives C, D, R and x.
void TestMenuBar::fileItemsHaveLettersOfTheirOwn()
{
    QList<QKeySequence> taken;
    for (const QAction *action : m_window->FileMenu()->actions()) {
        if (action->isSeparator())
            continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        QVERIFY2(!mnemonic.isEmpty(), qPrintable(action->text()));
        QVERIFY2(!taken.contains(mnemonic), qPrintable(action->text()));
        taken << mnemonic;
    }
}

void TestMenuBar::fileItemsChosenByTheirLetters_data()
{
    QTest::addColumn<int>("letter");
    QTest::addColumn<QString>("item");
    QTest::newRow("C") << int(Qt::Key_C) << "FileComparar";
    QTest::newRow("R") << int(Qt::Key_R) << "FileRestaurar";
}

void TestMenuBar::fileItemsChosenByTheirLetters()
{
    QFETCH(int, letter);
    QFETCH(QString, item);
    // Nothing installed and no record: Restaurar says so without asking.
    KernelFixture kernel;
    QVERIFY(kernel.isValid());
    const SystemFiles files = kernel.files();
    // The factory captures the fixture's files by value. Choosing Comparar or Restaurar then works
    // on an engine of type StandInEngine holding those files.
    m_window->setEngineFactory([files] {
        auto engine = std::make_unique<StandInEngine>();
        engine->files = files;
        return engine;
    });
    auto *chosen = m_window->menuBar()->findChild<QAction *>(item);
    QVERIFY(chosen);
    // The spy records which action the menu reports as triggered, so the test can tell that the
    // letter chose this item and no other.
    QSignalSpy triggered(m_window->FileMenu(), &QMenu::triggered);
    m_window->btnEstado()->setFocus();
    QTest::keyClick(m_window->btnEstado(), Qt::Key_F, Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), m_window->FileMenu());
    // A bare letter typed into an open menu triggers the entry with that mnemonic.
    QTest::keyClick(m_window->FileMenu(), Qt::Key(letter));
    QTRY_COMPARE(triggered.size(), 1);
    QCOMPARE(triggered.at(0).at(0).value<QAction *>(), chosen);
    // The menu must close by itself once an item is chosen.
    QTRY_VERIFY(!m_window->FileMenu()->isVisible());
}

void TestMenuBar::editItemsEnabledOnlyWhereTheyApply_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("enabled");
    const QString report = QStringLiteral("Kernel: 6.1.0\nsomaxconn: 4096\n");
    // All rows keep Paste, Cut, Undo and Delete disabled even with text on the clipboard. The
    // button row has six characters selected in the output area but expects nothing, because the
    // items follow the focused widget.
    QTest::newRow("empty output area") << "txtOutput" << QString() << 0 << "txtOutput" << QStringList();
    QTest::newRow("output area with text") << "txtOutput" << report << 0 << "txtOutput" << QStringList{"EditSelectAll"};
    QTest::newRow("selection in the output area")
        << "txtOutput" << report << 6 << "txtOutput" << QStringList{"EditCopy", "EditSelectAll"};
    QTest::newRow("selection in the help area")
        << "txtDescripcion" << report << 6 << "txtDescripcion" << QStringList{"EditCopy", "EditSelectAll"};
    QTest::newRow("focus on a button") << "txtOutput" << report << 6 << "btnEstado" << QStringList();
}

void TestMenuBar::editItemsEnabledOnlyWhereTheyApply()
{
    QFETCH(QString, area);
    QFETCH(QString, text);
    QFETCH(int, selected);
    QFETCH(QString, focus);
    QFETCH(QStringList, enabled);
    // Something to paste, so that Paste would show if it were offered.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));

    auto *textArea = m_window->findChild<QTextEdit *>(area);
    QVERIFY(textArea);
    // setPlainText replaces whatever an earlier row left in the shared window's area.
    textArea->setPlainText(text);
    textArea->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), textArea);
    // Ctrl+Home then Shift+Right six times selects the first six characters of the report,
    // "Kernel".
    QTest::keyClick(textArea, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < selected; ++i)
        QTest::keyClick(textArea, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(textArea->textCursor().selectedText().size(), selected);

    auto *focused = m_window->findChild<QWidget *>(focus);
    // Focus is then moved to the row's widget, and the Edit items are read without opening the
    // menu. Their state must already match the focused widget and its selection.
    focused->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(enabledEditItems(m_window), enabled);
}

void TestMenuBar::editItemsFollowTheAreaHoweverTheMenuOpens_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QStringList>("enabled");
    const QStringList withSelection{"EditCopy", "EditSelectAll"};
    // Every way of opening the Edit menu must show the same enabled items as the focused area, and
    // focus on a button must leave none enabled.
    QTest::newRow("Alt+E, output area") << "Alt+E" << "txtOutput" << withSelection;
    QTest::newRow("Alt+E, help area") << "Alt+E" << "txtDescripcion" << withSelection;
    QTest::newRow("Alt+F, then Right") << "Alt+F Right" << "txtOutput" << withSelection;
    QTest::newRow("click") << "click" << "txtOutput" << withSelection;
    QTest::newRow("Alt+E from a button") << "Alt+E" << "btnEstado" << QStringList();
}

void TestMenuBar::editItemsFollowTheAreaHoweverTheMenuOpens()
{
    QFETCH(QString, opening);
    QFETCH(QString, area);
    QFETCH(QStringList, enabled);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTextEdit *output = m_window->txtOutput();
    output->setPlainText(QStringLiteral("Kernel: 6.1.0\nsomaxconn: 4096\n"));
    auto *focused = m_window->findChild<QWidget *>(area);
    QVERIFY(focused);
    focused->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), focused);
    // What the focus arriving by Tab writes into the help area, before any key.
    QCoreApplication::sendPostedEvents();
    // Only text areas get a selection. The button row opens the menu from a widget with none.
    if (auto *textArea = qobject_cast<QTextEdit *>(focused)) {
        QTest::keyClick(textArea, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(textArea, Qt::Key_Right, Qt::ShiftModifier);
        QVERIFY(textArea->textCursor().hasSelection());
    }

    QMenu *edit = m_window->EditMenu();
    // Three ways of opening: Alt+E directly, Alt+F followed by Right to move across the bar, or a
    // mouse click on the Edit title.
    if (opening == QStringLiteral("Alt+E")) {
        QTest::keyClick(focused, Qt::Key_E, Qt::AltModifier);
    } else if (opening == QStringLiteral("Alt+F Right")) {
        QTest::keyClick(focused, Qt::Key_F, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), m_window->FileMenu());
        QTest::keyClick(m_window->FileMenu(), Qt::Key_Right);
    } else {
        clickMenuTitle(m_window->menuBar(), edit);
    }
    QTRY_COMPARE(QApplication::activePopupWidget(), edit);
    // Lets work queued by the menu's opening run before the item states are read.
    QCoreApplication::processEvents();
    QCOMPARE(enabledEditItems(m_window), enabled);

    // Closing the menu gives the focus back to where it was, the items unchanged.
    QTest::keyClick(edit, Qt::Key_Escape);
    QTRY_VERIFY(!edit->isVisible());
    // A menu opened from the keyboard can leave the bar itself with keyboard focus after Escape. A
    // second Escape leaves the bar so focus returns to the area.
    if (m_window->menuBar()->hasFocus())
        QTest::keyClick(m_window->menuBar(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), focused);
    // Moving focus away and back through the menu must not change the items' states.
    QCOMPARE(enabledEditItems(m_window), enabled);
}

void TestMenuBar::editCommandsWorkOnTheOutputArea()
{
    const QString report = QStringLiteral("Kernel: 6.1.0\nsomaxconn: 4096\n");
    QTextEdit *output = m_window->txtOutput();
    output->setPlainText(report);
    // A mouse click gives the output area focus the way a user would. Ctrl+Home then resets the
    // cursor, wherever the click put it.
    QTest::mouseClick(output->viewport(), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), output);
    QTest::keyClick(output, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(output, Qt::Key_Right, Qt::ShiftModifier);
    // The clipboard is preset to "before", so an unchanged clipboard cannot pass as a copy.
    QApplication::clipboard()->setText(QStringLiteral("before"));

    chooseMenuItem(m_window->menuBar(), m_window->EditMenu(), m_window->EditCopy());
    // The six selected characters of the report are "Kernel".
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Kernel"));

    chooseMenuItem(m_window->menuBar(), m_window->EditMenu(), m_window->EditSelectAll());
    QCOMPARE(output->textCursor().selection().toPlainText(), report);
    // Select All followed by Copy must put the whole report on the clipboard. The text must stay
    // unchanged and focus must return to the output area.
    chooseMenuItem(m_window->menuBar(), m_window->EditMenu(), m_window->EditCopy());
    QCOMPARE(QApplication::clipboard()->text(), report);
    QCOMPARE(output->toPlainText(), report);
    QCOMPARE(QApplication::focusWidget(), output);
}

void TestMenuBar::editCommandsWorkByKeyboardAlone()
{
    const QString report = QStringLiteral("Kernel: 6.1.0\nsomaxconn: 4096\n");
    QTextEdit *output = m_window->txtOutput();
    output->setPlainText(report);
    output->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), output);
    QTest::keyClick(output, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(output, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::clipboard()->setText(QStringLiteral("before"));

    // Alt+E, then C (Copy's mnemonic).
    QTest::keyClick(output, Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), m_window->EditMenu());
    // C and A are the letters after '&' in "&Copy" and "Select &All".
    QTest::keyClick(m_window->EditMenu(), Qt::Key_C);
    QTRY_VERIFY(!m_window->EditMenu()->isVisible());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Kernel"));
    QTRY_COMPARE(QApplication::focusWidget(), output);

    // Alt+E, then A (Select All's mnemonic).
    QTest::keyClick(output, Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), m_window->EditMenu());
    QTest::keyClick(m_window->EditMenu(), Qt::Key_A);
    QTRY_VERIFY(!m_window->EditMenu()->isVisible());
    // Select All chose by keyboard must select the entire report without changing it.
    QCOMPARE(output->textCursor().selection().toPlainText(), report);
    QCOMPARE(output->toPlainText(), report);
}

void TestMenuBar::editShortcutsWorkOnTheOutputArea()
{
    const QString report = QStringLiteral("Kernel: 6.1.0\nsomaxconn: 4096\n");
    QTextEdit *output = m_window->txtOutput();
    output->setPlainText(report);
    QTest::mouseClick(output->viewport(), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), output);
    QApplication::clipboard()->setText(QStringLiteral("before"));

    // The shortcuts are sent straight to the output area with no menu open, so the area or the
    // window's actions must handle them.
    QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(output->textCursor().selection().toPlainText(), report);
    QTest::keyClick(output, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), report);
    // The read-only area refuses the editing shortcuts.
    for (Qt::Key key : {Qt::Key_X, Qt::Key_V, Qt::Key_Z})
        QTest::keyClick(output, key, Qt::ControlModifier);
    // After Ctrl+X, Ctrl+V and Ctrl+Z the text must be exactly the report still, even with
    // "before" replaced on the clipboard.
    QCOMPARE(output->toPlainText(), report);
}

void TestMenuBar::exitEndsTheProgram()
{
    // Ends the event loop with a failure should the item not end it first.
    QTimer watchdog;
    // After 10 seconds the watchdog ends the loop with code 1, so a non-working Exit fails instead
    // of hanging.
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
    watchdog.start(10000);
    QSignalSpy aboutToQuit(qApp, &QCoreApplication::aboutToQuit);

    // Queued with a zero delay, the choice runs inside the loop that exec starts below, and Exit
    // has to end that loop with code 0.
    QTimer::singleShot(0, m_window, [this] {
        chooseMenuItem(m_window->menuBar(), m_window->FileMenu(), m_window->FileQuit());
    });
    QCOMPARE(QApplication::exec(), 0);
    // aboutToQuit must be emitted exactly once, so the loop ended through the normal quit path.
    QCOMPARE(aboutToQuit.count(), 1);
}

QTEST_MAIN(TestMenuBar)
#include "tst_menubar.moc"
