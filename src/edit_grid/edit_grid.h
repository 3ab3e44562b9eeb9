#pragma once
// The Edit Field dialog: renames, retypes and resizes one field row of the table definition.
// Created once and reused; it keeps its controls' state between edits.

#include <QDialog>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tabrovia {

struct FieldGrid;
class user_dialogs;

class Teditgrid : public QDialog {
    Q_OBJECT
public:
    explicit Teditgrid(user_dialogs& dialogs, QWidget* parent = nullptr);

    // Fills the boxes from field row `row` (1-based) of `grid` and shows the dialog modally;
    // returns once it has closed, with the row rewritten when OK passed its checks.
    void open_row(FieldGrid& grid, int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ftypeChange();
    void btn2Click();
    void btn1Click();
    void centre_on_screen();

    user_dialogs& dialogs_;
    FieldGrid* grid_ = nullptr;  // the grid of the edit in progress

    QLabel* lindex;
    QLabel* lbl1;
    QLabel* lbl2;
    QLabel* lbl3;
    QLineEdit* fname;
    QComboBox* ftype;
    QLineEdit* flength;
    QPushButton* btn1;
    QPushButton* btn2;
};

}  // namespace tabrovia
