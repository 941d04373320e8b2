/*
 * Lays out the main window from the fixed WindowGeometry rectangles, all multiplied by one layout
 * scale. fitToDesktop takes from LayoutScale::smallest the scale at which captionsWholeAt finds
 * every caption whole. It then places the controls at that scale and resizes the window, leaving
 * alone a size the user chose. Font and palette changes run it again. It also gives the two labels
 * a fixed ground when the theme's window colour contrasts too little with their fixed text.
 */
#include "Window1.h"

#include "Contrast.h"
#include "FittingCheckBox.h"
#include "Image1.h"
#include "ImageView.h"
#include "LayoutScale.h"
#include "WindowColours.h"
#include "WindowGeometry.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>

#include <algorithm>

namespace {

namespace G = WindowGeometry;
using LayoutScale::scaled;

// Asks the style how much room a button of this size leaves for its contents, then checks the
// caption's width and one line's height against that room.
bool buttonCaptionFits(const QPushButton *button, const QSize &size)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = QRect(QPoint(), size);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics(button->font(), button);
    return metrics.horizontalAdvance(button->text()) <= room.width() && metrics.height() <= room.height();
}

// A label's caption is checked against the whole size, with nothing taken off for margins.
bool labelFits(const QLabel *label, const QSize &size)
{
    const QFontMetrics metrics(label->font(), label);
    return metrics.horizontalAdvance(label->text()) <= size.width() && metrics.height() <= size.height();
}

} // namespace

bool Window1::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
        fitToDesktop();
        break;
    default:
        break;
    }
    return handled;
}

bool Window1::captionsWholeAt(qreal scale) const
{
    const auto boxFits = [scale](const FittingCheckBox *box, const QRect &place, const QRect *neighbour) {
        const QRect at = scaled(place, scale);
        // A left-column box also learns how far its right-hand neighbour starts from its own left
        // edge; for ECN at scale 1 that is 429 − 210 = 219 pixels.
        std::optional<int> neighbourLeft;
        if (neighbour)
            neighbourLeft = scaled(*neighbour, scale).left() - at.left();
        return box->captionFits(at.size(), neighbourLeft);
    };
    return boxFits(m_cbECN, G::cbECN, &G::cbTimeouts) && boxFits(m_cbBacklog, G::cbBacklog, &G::cbBBR)
        && boxFits(m_cbTimeouts, G::cbTimeouts, nullptr) && boxFits(m_cbBBR, G::cbBBR, nullptr)
        && buttonCaptionFits(m_btnEstado, scaled(G::btnEstado, scale).size())
        && buttonCaptionFits(m_btnGenerar, scaled(G::btnGenerar, scale).size())
        && buttonCaptionFits(m_btnAplicar, scaled(G::btnAplicar, scale).size())
        && labelFits(m_lblInfo, scaled(G::lblInfo, scale).size())
        && labelFits(m_lblRuta, scaled(G::lblRuta, scale).size());
}

void Window1::placeControls()
{
    const qreal scale = m_layoutScale;
    const QRect group = scaled(G::grpOpciones, scale);
    m_lblInfo->setGeometry(scaled(G::lblInfo, scale));
    m_grpOpciones->setGeometry(group);
    // The group box's children stand where the others would at their window positions.
    m_cbECN->setGeometry(scaled(G::cbECN, scale).translated(-group.topLeft()));
    m_cbBacklog->setGeometry(scaled(G::cbBacklog, scale).translated(-group.topLeft()));
    m_cbTimeouts->setGeometry(scaled(G::cbTimeouts, scale).translated(-group.topLeft()));
    m_cbBBR->setGeometry(scaled(G::cbBBR, scale));
    m_btnEstado->setGeometry(scaled(G::btnEstado, scale));
    m_btnGenerar->setGeometry(scaled(G::btnGenerar, scale));
    m_btnAplicar->setGeometry(scaled(G::btnAplicar, scale));
    m_lblRuta->setGeometry(scaled(G::lblRuta, scale));
    m_txtOutput->setGeometry(scaled(G::txtOutput, scale));
    m_txtDescripcion->setGeometry(scaled(G::txtDescripcion, scale));
    const QRect logo = scaled(G::ImageViewer1, scale);
    m_ImageViewer1->setGeometry(logo);
    const QPixmap picture = Image1();
    // At scale 1, or when there is no picture, the pixmap is set as it is; otherwise it is
    // stretched to the scaled logo size without keeping its aspect ratio.
    m_ImageViewer1->setPicture(scale == 1.0 || picture.isNull()
                                   ? picture
                                   : picture.scaled(logo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void Window1::setLabelGround()
{
    QWidget *content = m_lblInfo->parentWidget();
    // The worse of the active and inactive window colours decides, so the labels stay readable
    // with or without focus.
    const qreal contrast = std::min(
        contrastRatio(WindowColours::fixedText, content->palette().color(QPalette::Active, QPalette::Window)),
        contrastRatio(WindowColours::fixedText, content->palette().color(QPalette::Inactive, QPalette::Window)));
    const bool tooDark = contrast < readableContrast;
    for (QLabel *label : {m_lblInfo, m_lblRuta}) {
        // Only what is set here; every other colour is the theme's.
        QPalette palette;
        palette.setColor(QPalette::WindowText, WindowColours::fixedText);
        if (tooDark)
            palette.setColor(QPalette::Window, WindowColours::fixedBackground);
        label->setPalette(palette);
        // The fixed ground is painted only when the theme's own ground is too dark for the fixed
        // text.
        label->setAutoFillBackground(tooDark);
    }
}

void Window1::fitToDesktop()
{
    // Called by events that arrive while the controls are still being made.
    if (!m_ImageViewer1)
        return;
    setLabelGround();
    const bool first = !m_chosenSize.isValid();
    const qreal scale = LayoutScale::smallest([this](qreal at) { return captionsWholeAt(at); });
    // When the scale is unchanged, later calls stop here, after the labels' colours have already
    // been updated.
    if (!first && scale == m_layoutScale)
        return;
    // A window size other than m_chosenSize counts as the user's own.
    const bool resizedByUser = !first && size() != m_chosenSize;
    m_layoutScale = scale;
    placeControls();
    const QSize content = scaled(G::contentSize, scale);
    QWidget *contentArea = static_cast<QScrollArea *>(centralWidget())->widget();
    if (resizedByUser) {
        // The user's size stays; content that scrolled still scrolls whole.
        if (!contentArea->minimumSize().isNull())
            contentArea->setMinimumSize(content);
        return;
    }
    // The window gets the scaled content size with the menu bar's height added, and it is centred
    // on the first fit only.
    resize(content.width(), content.height() + menuBar()->sizeHint().height());
    if (first)
        placeCentred();
    keepOnScreen();
}
