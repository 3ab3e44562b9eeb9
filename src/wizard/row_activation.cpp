#include "row_activation.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <utility>

namespace tabrovia {
namespace {

// Item views tell Enter and double-clicks apart only by the style (some activate on a single
// click): Enter is taken here, the double-click from its own signal.
class enter_key : public QObject {
public:
    enter_key(QAbstractItemView& view, std::function<void()> open)
        : QObject(&view), open_(std::move(open)) {
        view.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || key->modifiers() & ~Qt::KeypadModifier)
            return QObject::eventFilter(watched, event);
        open_();
        return true;
    }

private:
    std::function<void()> open_;
};

}  // namespace

void open_on_enter_or_double_click(QAbstractItemView& view, std::function<void()> open) {
    QObject::connect(&view, &QAbstractItemView::doubleClicked, &view, [open] { open(); });
    new enter_key(view, std::move(open));
}

}  // namespace tabrovia
