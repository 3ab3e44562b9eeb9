#pragma once
// A double-click on Next or Back is two clicks, and the second would act on the page the
// first one opened (a double-click on Next at step 1 skipped the field rows). The button takes
// the first click of a double-click only.

#include <QEvent>
#include <QObject>

namespace tabrovia {

class one_click_a_page : public QObject {
public:
    explicit one_click_a_page(QObject* button) : QObject(button) { button->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::MouseButtonDblClick;
    }
};

}  // namespace tabrovia
