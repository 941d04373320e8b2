#include "ImageView.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The view as a screen reader sees it: a button, named and described by the
// view, whose press action opens what a click opens.
class AccessibleImageView : public QAccessibleWidget
{
public:
    explicit AccessibleImageView(ImageView *view)
        : QAccessibleWidget(view, QAccessible::Button)
    {
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            static_cast<ImageView *>(widget())->pressAtCentre();
        else
            QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction())
            return {QStringLiteral("Return"), QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
};

QAccessibleInterface *accessibleImageView(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<ImageView *>(object))
        return new AccessibleImageView(view);
    return nullptr;
}

} // namespace

ImageView::ImageView(QWidget *parent)
    : QLabel(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleImageView);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ImageView::pressAtCentre()
{
    emit pressed(rect().center());
}

void ImageView::setPicture(const QPixmap &picture)
{
    setPixmap(picture);
}

void ImageView::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->position().toPoint());
    QLabel::mousePressEvent(event);
}

void ImageView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A key held down opens the site once, not once per repeat.
        if (!event->isAutoRepeat())
            pressAtCentre();
        event->accept();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void ImageView::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Drawn here, in the highlight colour, so that it shows under every style
    // and over the picture, which fills the view.
    QPainter painter(this);
    const int width = 2;
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), width));
    const qreal inset = width / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

void ImageView::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    update();
}

void ImageView::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    update();
}
