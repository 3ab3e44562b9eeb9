#pragma once
// The controls of the main window, each named as its object name, which is how the step
// controller, the tests and the screenshots address them.

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QTableWidget;

namespace tabrovia {

struct form4_controls {
    // On the window.
    QFrame* pnl1 = nullptr;
    QLabel* imgback = nullptr;
    QFrame* wiz1 = nullptr;
    QFrame* wiz2 = nullptr;
    QFrame* wiz4 = nullptr;
    QFrame* wiz5 = nullptr;
    QFrame* wiz6 = nullptr;
    QPushButton* btnback = nullptr;
    QPushButton* btnnext = nullptr;
    QPushButton* btnclose = nullptr;
    QLabel* lstep = nullptr;

    // Step 1: workbook, sheet and output.
    QLabel* filename = nullptr;
    QPushButton* btn_brows = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* sheets = nullptr;
    QLabel* lbl1 = nullptr;
    QRadioButton* rb_file = nullptr;
    QRadioButton* rb_server = nullptr;
    QCheckBox* chk_names = nullptr;

    // Step 2: table definition.
    QLabel* lbl_tn = nullptr;
    QLineEdit* sql_table_name = nullptr;
    QTableWidget* grid = nullptr;
    QPushButton* btn3 = nullptr;
    QPushButton* btn_propose = nullptr;
    QLabel* lbl6 = nullptr;
    QLineEdit* edit_prefix = nullptr;
    QLabel* lbl7 = nullptr;
    QLabel* lbl2 = nullptr;
    QPushButton* btn_table_options = nullptr;

    // Step 4: server.
    QLabel* lbl3 = nullptr;
    QLabel* lbl9 = nullptr;
    QLineEdit* edt_mysql_server = nullptr;
    QLabel* lbl10 = nullptr;
    QLineEdit* edt_mysql_port = nullptr;
    QLabel* lbl11 = nullptr;
    QLineEdit* edt_mysql_username = nullptr;
    QLabel* lbl12 = nullptr;
    QLineEdit* edt_mysql_password = nullptr;
    QPushButton* btn1 = nullptr;
    QLabel* lbl13 = nullptr;
    QComboBox* dblist = nullptr;
    QListWidget* lst_tables = nullptr;
    QLabel* lbl_if_exists = nullptr;
    QComboBox* if_exists = nullptr;  // Refuse, Replace, Append, ...: in the order of if_exists
    QLabel* lbl_key = nullptr;
    QComboBox* key_box = nullptr;  // the keyed modes' key: COL[,COL]...; the table's own when empty
    QPushButton* btn_connection_options = nullptr;
    QLabel* lbl_replace_note = nullptr;  // what Replace without All or nothing leaves on failure

    // Step 5: processing.
    QLabel* img1 = nullptr;
    QLabel* lbl5 = nullptr;
    QProgressBar* gauge = nullptr;
    QLabel* lbl_closing = nullptr;  // shown once Close was pressed during the export
    QLabel* lbl_failed = nullptr;   // in place of the others once a run failed or was stopped

    // Step 6: completion.
    QLabel* img3 = nullptr;
    QLabel* lbl4 = nullptr;
    QLabel* lbl_summary = nullptr;  // what the run did: rows, table, where, seconds
};

}  // namespace tabrovia
