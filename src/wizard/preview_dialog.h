#pragma once
// The Preview dialog: the first rows of the table as the export would write them, under their
// field names and types, the values that the run would refuse highlighted. It shows what the
// window hands it and holds no conversion logic; the window refreshes it as the range and the
// field rows change.

#include <QDialog>
#include <string>
#include <vector>

#include "funcs/field_grid.h"
#include "funcs/table_preview.h"

class QLabel;
class QTableWidget;

namespace tabrovia {

class preview_dialog : public QDialog {
    Q_OBJECT

public:
    // The rows a preview shows at most.
    static constexpr int shown_rows = 100;

    explicit preview_dialog(QWidget* parent);

    // Shows `rows` under the fields of `grid`, named as the CREATE TABLE names them with
    // `prefix`.
    void show_rows(const FieldGrid& grid, const std::string& prefix,
                   const std::vector<preview_row>& rows);
    // No rows and no fields: the workbook they came from is no longer chosen.
    void show_nothing();

private:
    QLabel* summary_;
    QTableWidget* table_;
};

}  // namespace tabrovia
