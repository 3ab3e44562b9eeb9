#include "range_box.h"

#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

#include "user_dialogs.h"

namespace tabrovia {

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
    box_->setToolTip(QStringLiteral("The table's cells, such as B4:E104, B4:E or B4; empty for "
                                    "the whole used range"));
    box_->setGeometry(left + 38, top + 2, 80, 21);
    label_->setBuddy(box_);
    connect(box_, &QLineEdit::editingFinished, this, &range_box::entered);
}

void range_box::entered() {
    const QString text = box_->text().trimmed();
    std::optional<sheet_range> entered;
    if (!text.isEmpty()) {
        try {
            entered = parse_sheet_range(text.toStdString());
        } catch (const std::invalid_argument& e) {
            box_->setText(range_ ? QString::fromStdString(range_->text()) : QString());
            dialogs_.notice(box_->window(), QString::fromStdString(e.what()));
            return;
        }
    }
    const bool same = entered.has_value() == range_.has_value() &&
                      (!entered || entered->text() == range_->text());
    range_ = entered;
    box_->setText(range_ ? QString::fromStdString(range_->text()) : QString());
    if (!same) changed_();
}

}  // namespace tabrovia
