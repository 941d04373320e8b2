/*
 * Polls every 20 ms for the active modal widget. Once that widget is a visible message box,
 * polling stops and the box's title, text, format, frame, screen area and button captions are
 * kept. The button whose caption equals the answer is then clicked. Create it before the box
 * opens, because the timer fires inside the box's own event loop.
 */
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>

// Answers the confirmation box when it opens, with the button captioned `answer`.
class ConfirmationAnswerer : public QObject
{
public:
    explicit ConfirmationAnswerer(const QString &answer)
        : m_answer(answer)
    {
        connect(&m_poll, &QTimer::timeout, this, &ConfirmationAnswerer::answerOpenBox);
        m_poll.start(20);
    }

    QString title;
    QString text;
    Qt::TextFormat textFormat = Qt::AutoText;
    QStringList buttons;
    QRect geometry;  // the box's frame, as it opened
    QRect available; // its screen's available area

private:
    void answerOpenBox()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopping first means the box is read only once. If no caption matches, nothing is
        // clicked and no later box is answered.
        m_poll.stop();
        title = box->windowTitle();
        text = box->text();
        textFormat = box->textFormat();
        geometry = box->frameGeometry();
        available = box->screen()->availableGeometry();
        for (QAbstractButton *button : box->buttons()) {
            buttons << button->text();
            if (button->text() == m_answer)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    QString m_answer;
    QTimer m_poll;
};
