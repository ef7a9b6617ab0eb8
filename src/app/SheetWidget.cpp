/*
 * Turns Qt's paint, resize, key, input-method, mouse, wheel and scroll-bar events into calls on
 * CKALDOView, which holds the sheet's state and does the drawing. A paint wraps a QPainter in a
 * QtCanvas, tells the view the viewport size, lets it draw, then brings the scroll bars to the
 * view's offsets. Scroll-bar actions are turned into ScrollRequests, and the thumb is then put
 * back at the view's offset. Most input handlers emit viewChanged after the view has handled the
 * event; wheel events do not.
 */
#include "SheetWidget.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include "QtCanvas.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {

namespace {

// Maps the Qt keys the view treats as keys to its key codes; 0 means the key is not passed to
// OnKeyDown, though it may still arrive as text. Backtab maps to kTab, and keyPressEvent supplies
// the Shift.
int VirtualKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Backspace: return key::kBack;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return key::kTab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return key::kReturn;
        case Qt::Key_Escape: return key::kEscape;
        case Qt::Key_PageUp: return key::kPrior;
        case Qt::Key_PageDown: return key::kNext;
        case Qt::Key_End: return key::kEnd;
        case Qt::Key_Home: return key::kHome;
        case Qt::Key_Left: return key::kLeft;
        case Qt::Key_Up: return key::kUp;
        case Qt::Key_Right: return key::kRight;
        case Qt::Key_Down: return key::kDown;
        case Qt::Key_Delete: return key::kDelete;
        default: return 0;
    }
}

}  // namespace

// Input methods are enabled so composed text arrives through inputMethodEvent. Mouse tracking
// delivers moves with no button held, which UpdateCursor needs. The opaque-paint flag skips Qt's
// erase of the viewport before each paint.
SheetWidget::SheetWidget(CKALDOView& view, QWidget* parent) : QAbstractScrollArea(parent), view_(view) {
    setObjectName("SheetWidget");
    font_ = QtCanvas::SheetFont();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The range 0 to 100 with a page step of 10 is what the view's positions are shown in, because
    // SyncScrollBars only sets values and QScrollBar clamps a value to its range.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setRange(0, 100);
        bar->setPageStep(10);
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // actionTriggered reports the user's action before the bar moves, so the view decides where
    // the scroll ends.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Vertical, action); });
}

// Both policies are always set together, so checking the horizontal one is enough. The signals are
// blocked so that setting these values is not reported as a change by the bars.
void SheetWidget::SyncScrollBars() {
    const Qt::ScrollBarPolicy policy = view_.ShowsScrollBars() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() != policy) {
        setHorizontalScrollBarPolicy(policy);
        setVerticalScrollBarPolicy(policy);
    }
    const QSignalBlocker h(horizontalScrollBar());
    const QSignalBlocker v(verticalScrollBar());
    horizontalScrollBar()->setValue(view_.HorizontalScrollPosition());
    verticalScrollBar()->setValue(view_.VerticalScrollPosition());
}

// Only the four step actions and a thumb drag reach the view; others, such as SliderToMinimum, are
// dropped. For example, a click on the down arrow gives SliderSingleStepAdd, so OnVScroll receives
// LineForward, and the thumb then moves to the view's new offset.
void SheetWidget::OnScrollAction(Qt::Orientation orientation, int action) {
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    ScrollRequest request;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: request = ScrollRequest::LineBack; break;
        case QAbstractSlider::SliderSingleStepAdd: request = ScrollRequest::LineForward; break;
        case QAbstractSlider::SliderPageStepSub: request = ScrollRequest::PageBack; break;
        case QAbstractSlider::SliderPageStepAdd: request = ScrollRequest::PageForward; break;
        case QAbstractSlider::SliderMove: request = ScrollRequest::Thumb; break;
        default: return;
    }
    if (orientation == Qt::Horizontal) view_.OnHScroll(request, bar->sliderPosition());
    else view_.OnVScroll(request, bar->sliderPosition());
    // The thumb shows the core's offset, not Qt's idea of the step.
    bar->setSliderPosition(orientation == Qt::Horizontal ? view_.HorizontalScrollPosition()
                                                         : view_.VerticalScrollPosition());
}

// The client size is set before OnDraw so the view draws for the current viewport. The bars are
// synced after drawing, so they show the offsets the view has when this paint ends.
void SheetWidget::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    // Graphs have slanted lines, circles and curves; the sheet and the reports only straight ones.
    if (IsGraphMode(view_.GetDocument().GetWindowMode())) painter.setRenderHint(QPainter::Antialiasing);
    QtCanvas canvas(painter, viewport()->width(), viewport()->height(), font_);
    view_.SetClientSize(viewport()->width(), viewport()->height());
    view_.OnDraw(canvas);
    SyncScrollBars();
}

// The base class runs first so the viewport already has its new size when the view is told.
void SheetWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    view_.SetClientSize(viewport()->width(), viewport()->height());
}

// Returning false keeps Tab and Shift+Tab from moving focus, so they reach keyPressEvent.
bool SheetWidget::focusNextPrevChild(bool) { return false; }  // Tab belongs to the sheet

// Qt reports Shift+Tab as Key_Backtab, so that key counts as shifted. A key can reach both
// OnKeyDown and OnText when Qt gives it text. A letter maps to 0 and goes only as text. Ctrl+C is
// neither mapped nor passed as text, since no text is fed while Ctrl or Alt is held.
void SheetWidget::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = (mods & Qt::ShiftModifier) || event->key() == Qt::Key_Backtab;
    if (const int vkey = VirtualKey(event->key())) view_.OnKeyDown(vkey, shift, mods & Qt::ControlModifier);
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier)) && !event->text().isEmpty()) FeedText(event->text());
    emit viewChanged();
    event->accept();
}

void SheetWidget::FeedText(const QString& text) { view_.OnText(text.toStdString()); }

// Only committed text is passed; preedit text is not given to the view.
void SheetWidget::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) FeedText(event->commitString());
    emit viewChanged();
    event->accept();
}

// The input method is given a 2-by-20 rectangle at the anchor cell's left and top, so its
// candidate window opens by the current cell.
QVariant SheetWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) return true;
    if (query == Qt::ImCursorRectangle) {
        const auto sel = view_.GetDocument().GetSelection();
        return QRect(view_.ColumnLeft(sel.anchor.col), view_.RowTop(sel.anchor.row), 2, 20);
    }
    if (query == Qt::ImFont) return font_;
    return QAbstractScrollArea::inputMethodQuery(query);
}

// A right press goes to the view without a cursor update. Buttons other than left and right are
// ignored.
void SheetWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        view_.OnRButtonDown(p.x(), p.y());
        emit viewChanged();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    view_.OnLButtonDown(p.x(), p.y(), event->modifiers() & Qt::ShiftModifier);
    UpdateCursor(p);
    emit viewChanged();
}

void SheetWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    view_.OnLButtonUp(p.x(), p.y());
    UpdateCursor(p);
    emit viewChanged();
}

// Moves reach the view only while it is capturing, as during a drag. The cursor shape is updated
// on every move.
void SheetWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (view_.IsCapturing()) {
        view_.OnMouseMove(p.x(), p.y());
        emit viewChanged();
    }
    UpdateCursor(p);
}

void SheetWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    view_.OnLButtonDblClk(p.x(), p.y());
    emit viewChanged();
}

// A mouse request opens the menu at the pointer. A keyboard request opens it 10 pixels right of
// the anchor column's left edge, at that row's bottom, mapped from viewport to global coordinates.
void SheetWidget::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->globalPos();
    // From the keyboard the menu opens at the current cell.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const auto sel = view_.GetDocument().GetSelection();
        at = viewport()->mapToGlobal(QPoint(view_.ColumnLeft(sel.anchor.col) + 10, view_.RowBottom(sel.anchor.row)));
    }
    emit menuWanted(at);
    event->accept();
}

// One wheel notch is 120 units of angleDelta. Integer division drops remainders, so deltas under
// 120 scroll nothing. For example, +240 gives two LineBack requests and -120 one LineForward.
void SheetWidget::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / 120;
    for (int i = 0; i < std::abs(notches); ++i)
        view_.OnVScroll(notches > 0 ? ScrollRequest::LineBack : ScrollRequest::LineForward);
    event->accept();
}

// Any shape other than column sizing and text gets the arrow.
void SheetWidget::UpdateCursor(const QPoint& pos) {
    switch (view_.PointerAt(pos.x(), pos.y())) {
        case PointerShape::SizeColumn: viewport()->setCursor(Qt::SplitHCursor); break;
        case PointerShape::Text: viewport()->setCursor(Qt::IBeamCursor); break;
        default: viewport()->setCursor(Qt::ArrowCursor); break;
    }
}

}  // namespace kaldo
