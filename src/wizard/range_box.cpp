#include "range_box.h"

#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

#include "user_dialogs.h"

namespace tabrovia {

QString range_box::usual_tip() {
    return QStringLiteral("The table's cells, such as B4:E104, B4:E or B4; empty for the whole "
                          "used range");
}

range_box::range_box(QWidget& page, int left, int top, user_dialogs& dialogs,
                     std::function<void()> changed)
    : QObject(&page), label_(new QLabel(&page)), box_(new QLineEdit(&page)), dialogs_(dialogs),
      changed_(std::move(changed)) {
    label_->setObjectName(QStringLiteral("lbl_range"));
    label_->setTextFormat(Qt::PlainText);
    label_->setText(QStringLiteral("Range"));
    label_->setGeometry(left, top + 5, 34, 13);
    box_->setObjectName(QStringLiteral("edt_range"));
    box_->setAccessibleName(QStringLiteral("Range"));
    box_->setPlaceholderText(QStringLiteral("used range"));
    box_->setToolTip(usual_tip());
    box_->setGeometry(left + 38, top + 2, 80, 21);
    label_->setBuddy(box_);
    connect(box_, &QLineEdit::editingFinished, this, &range_box::entered);
}

void range_box::clear() {
    range_.reset();
    box_->clear();
    mark(QString());
}

// A text that reads as no range is marked in red, and says why to a screen reader and in
// its tooltip; an empty `fault` takes the mark away.
void range_box::mark(const QString& fault) {
    box_->setStyleSheet(fault.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 2px solid #d00000; }"));
    box_->setAccessibleDescription(fault);
    box_->setToolTip(fault.isEmpty() ? usual_tip() : fault);
}

void range_box::entered() {
    const QString text = box_->text().trimmed();
    std::optional<sheet_range> entered;
    if (!text.isEmpty()) {
        try {
            entered = parse_sheet_range(text.toStdString());
        } catch (const std::invalid_argument& e) {
            // What was typed stays, to be mended; the range in use is still the one before.
            mark(QString::fromStdString(e.what()));
            dialogs_.notice(box_->window(), QString::fromStdString(e.what()));
            return;
        }
    }
    mark(QString());
    const bool same = entered.has_value() == range_.has_value() &&
                      (!entered || entered->text() == range_->text());
    range_ = entered;
    box_->setText(range_ ? QString::fromStdString(range_->text()) : QString());
    if (!same) changed_();
}

}  // namespace tabrovia
