#pragma once
// The part of Table Options that says how the sheet's cells are read and named: the letters
// that names keep, the locale of numbers and dates in text fields, merged areas filled and
// hidden rows and columns left out. It reads its choices into the export settings and decides nothing else.

#include <QGroupBox>

#include "funcs/export_settings.h"

class QCheckBox;
class QComboBox;

namespace tabrovia {

class cells_and_names_box : public QGroupBox {
    Q_OBJECT

public:
    cells_and_names_box(QWidget* parent, const export_settings& current);

    // `base` with the box's choices written over it.
    export_settings chosen(export_settings base) const;

    // The locale typed is one that can be used (or none is typed).
    bool acceptable() const;

signals:
    void changed();

private:
    QComboBox* letters_ = nullptr;  // in the order of name_letters
    QComboBox* locale_ = nullptr;   // the environment's, C, or a typed name
    QCheckBox* fill_merged_ = nullptr;
    QCheckBox* skip_hidden_ = nullptr;
};

}  // namespace tabrovia
