/*
 * Lays a transparent child widget over a scroll area and paints only a border on it. The child
 * watches the view's events through an event filter, which drives its showing, hiding and
 * resizing.
 */
#include "focus_frame.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace tabrovia {
namespace {

class focus_frame : public QWidget {
public:
    explicit focus_frame(QAbstractScrollArea& view) : QWidget(&view), view_(view) {
        setObjectName(QStringLiteral("focus_frame"));
        // The frame covers the whole view, so without this it would swallow the clicks meant for
        // the items.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        view.installEventFilter(this);
        setGeometry(view.rect());
        // A view that already has the focus sends no FocusIn for it, so the first state is read
        // directly.
        setVisible(view.hasFocus());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &view_) {
            switch (event->type()) {
            case QEvent::FocusIn:
                setGeometry(view_.rect());
                raise();
                show();
                break;
            case QEvent::FocusOut: hide(); break;
            case QEvent::Resize: setGeometry(view_.rect()); break;
            default: break;
            }
        }
        // The base class returns false, so the view still handles the event itself.
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Highlight));
        pen.setWidth(2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        // The 2-pixel pen is centred on its line, so the inset of 1 keeps the stroke inside: at
        // width 100 it covers 0 to 2 and 98 to 100.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QAbstractScrollArea& view_;
};

}  // namespace

// The view owns the frame as its parent and deletes it.
void add_focus_frame(QAbstractScrollArea& view) { new focus_frame(view); }

}  // namespace tabrovia
