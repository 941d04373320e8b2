#include "Window1.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollArea>
#include <QTextEdit>
#include <QtTest>

// Keyboard focus never lands out of sight: on a small laptop's screen with a
// large desktop font, the window is cut to the screen and its content
// scrolls, and each control that Tab reaches is brought into view.
class TestFocusInSight : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tabBringsEachControlIntoView_data();
    void tabBringsEachControlIntoView();

private:
    QPointer<Window1> m_window;
};

void TestFocusInSight::initTestCase()
{
    QFont font = QApplication::font();
    font.setPointSize(16);
    QApplication::setFont(font);
    m_window = Window1::instance();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    QTRY_VERIFY(m_window->isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), m_window->cbECN());
    auto *scroller = m_window->findChild<QScrollArea *>(QStringLiteral("scroller"));
    QVERIFY(scroller);
    // Else there is nothing to scroll and nothing to prove.
    QVERIFY2(scroller->widget()->height() > scroller->viewport()->height(), "the window is not cut at 16 pt");
}

void TestFocusInSight::tabBringsEachControlIntoView_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab);
}

void TestFocusInSight::tabBringsEachControlIntoView()
{
    QFETCH(int, key);
    auto *scroller = m_window->findChild<QScrollArea *>(QStringLiteral("scroller"));
    QWidget *content = scroller->widget();
    QStringList visited;
    // Round the whole focus chain, and once more to the first control.
    for (int step = 0; step < 11; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        visited << focused->objectName();
        const QRect view(-content->pos(), scroller->viewport()->size());
        const QRect control(focused->mapTo(content, QPoint(0, 0)), focused->size());
        if (control.height() <= view.height()) {
            QVERIFY2(view.contains(control), qPrintable(focused->objectName() + QStringLiteral(" is not wholly in view")));
        } else {
            // Taller than the view: its top and its first lines of text.
            const auto *area = qobject_cast<QTextEdit *>(focused);
            const int firstLines = area ? area->frameWidth() + 2 * QFontMetrics(area->font()).lineSpacing() : 0;
            QVERIFY2(control.top() >= view.top() && control.top() + firstLines <= view.bottom(),
                     qPrintable(focused->objectName() + QStringLiteral(": its top is not in view")));
        }
    }
    QVERIFY2(visited.contains(QStringLiteral("txtOutput")), qPrintable(visited.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestFocusInSight)
#include "tst_focusinsight.moc"
