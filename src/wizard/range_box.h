#pragma once
// The Range box of step 2: where on the sheet the table is, when not the whole used range.
// It keeps the last range entered that reads as one; a text that does not is refused with a
// notice and stays in the box, marked, for the user to mend.

#include <QObject>
#include <functional>
#include <optional>

#include "funcs/sheet_range.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace tabrovia {

class user_dialogs;

class range_box : public QObject {
    Q_OBJECT

public:
    // Puts the label "Range" and its box on `page` at `left`, `top`. `changed` is called once
    // another range is in use (none when the box is emptied).
    range_box(QWidget& page, int left, int top, user_dialogs& dialogs,
              std::function<void()> changed);

    // The range in use: none for the whole used range.
    const std::optional<sheet_range>& range() const { return range_; }

    QLineEdit* box() const { return box_; }

    // Back to the whole used range, as for another sheet, without calling `changed`.
    void clear();

private:
    void entered();
    void mark(const QString& fault);
    static QString usual_tip();

    QLabel* label_;
    QLineEdit* box_;
    user_dialogs& dialogs_;
    std::function<void()> changed_;
    std::optional<sheet_range> range_;
};

}  // namespace tabrovia
