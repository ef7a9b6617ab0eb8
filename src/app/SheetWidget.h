#pragma once
// The view's window: paints through the core's drawing and hands every key, character, mouse
// and scroll-bar action to CKALDOView.
#include <QAbstractScrollArea>
#include <QFont>

namespace kaldo {

class CKALDOView;

class SheetWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    SheetWidget(CKALDOView& view, QWidget* parent = nullptr);

    // The font of the sheet and result window on screen.
    const QFont& ScreenFont() const { return font_; }
    // Brings the scroll bars to the core's positions.
    void SyncScrollBars();
    // Feeds text typed or composed by an input method to the view as CP932 bytes.
    void FeedText(const QString& text);

signals:
    void viewChanged();
    // The user asked for the sheet's context menu, to open at a global position.
    void menuWanted(const QPoint& at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void OnScrollAction(Qt::Orientation orientation, int action);
    void UpdateCursor(const QPoint& pos);

    CKALDOView& view_;
    QFont font_;
};

}  // namespace kaldo
