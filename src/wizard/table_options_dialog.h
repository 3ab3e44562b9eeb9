#pragma once
// The Table Options dialog that step 2's "Table Options…" opens: the table's engine, its key,
// whether the run is all or nothing, how many rows go in one INSERT, how the rows reach a
// server, whether empty text cells become NULL and whether error cells and formulas stored
// without a value refuse the export or become NULL. It reads its choices into the export settings and decides nothing else.

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "funcs/export_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tabrovia {
class cells_and_names_box;
}

namespace tabrovia {

// The most rows one INSERT takes, as the command line's --rows-per-insert allows.
inline constexpr int max_rows_per_insert = 1000000;

// An engine name goes into the CREATE TABLE as it is written, and an id column's name is a
// column's: letters, digits and underscores only, so that no typed text can change the
// statement.
bool is_engine_name(const QString& name);
bool is_id_column_name(const QString& name);

class table_options_dialog : public QDialog {
    Q_OBJECT

public:
    // `fields`: the names of the field rows, one of which may be made the key.
    table_options_dialog(QWidget* parent, const export_settings& current,
                         const std::vector<std::string>& fields);

    // `base` with the dialog's choices written over it.
    export_settings chosen(export_settings base) const;

private:
    void allow_ok();

    QComboBox* engine_ = nullptr;
    QRadioButton* no_key_ = nullptr;
    QRadioButton* id_key_ = nullptr;
    QLineEdit* id_column_ = nullptr;
    QRadioButton* field_key_ = nullptr;
    QComboBox* key_field_ = nullptr;
    QCheckBox* atomic_ = nullptr;
    QSpinBox* rows_per_insert_ = nullptr;
    QComboBox* load_method_ = nullptr;
    QCheckBox* empty_null_ = nullptr;
    QComboBox* error_cells_ = nullptr;  // refuse, write NULL: in the order of error_cells
    QComboBox* formulas_ = nullptr;     // the same for formulas without a stored value
    cells_and_names_box* cells_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace tabrovia
