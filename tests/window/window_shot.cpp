// Usage: window_shot FAMILY POINTS light|dark OUTPUT.png [CONTROL]
// Opens the main window with the desktop's font and, for "dark", a dark
// palette such as KDE's dark colour schemes give every Qt program, and saves
// what it paints, menu bar included. With CONTROL, the Tab key first moves the
// focus until that control (its object name) has it. For looking at the
// window by eye; run it on an X display large enough for the whole window,
// or on a small one to see what scrolls.
#include "Window1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5 && arguments.size() != 6) {
        std::fprintf(stderr, "Usage: window_shot FAMILY POINTS light|dark OUTPUT.png [CONTROL]\n");
        return 2;
    }
    QApplication::setFont(QFont(arguments[1], arguments[2].toInt()));
    if (arguments[3] == QStringLiteral("dark")) {
        QPalette dark;
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            dark.setColor(role, QColor(0x31, 0x36, 0x3B));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, QColor(0xEF, 0xF0, 0xF1));
        QApplication::setPalette(dark);
    }
    Window1 *window = Window1::instance();
    window->show();
    window->cbECN()->setChecked(true);
    window->cbBacklog()->setChecked(true);
    window->txtOutput()->setPlainText(QStringLiteral("# /etc/sysctl.d/99-velkor.conf"));
    int status = 1;
    QTimer::singleShot(1000, window, [&] {
        if (arguments.size() == 6) {
            // Once round the focus chain at most.
            for (int step = 0; step < 12 && QApplication::focusWidget()
                                && QApplication::focusWidget()->objectName() != arguments[5]; ++step)
            {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(QApplication::focusWidget(), &tab);
            }
        }
        status = window->grab().save(arguments[4]) ? 0 : 1;
        QCoreApplication::quit();
    });
    QApplication::exec();
    return status;
}
