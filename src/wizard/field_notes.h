#pragma once
// The line under the field rows of step 2 that says what the field proposal changed or kept
// without a word otherwise: headers the name rule renamed, merged areas and hidden rows and
// columns of the table's cells. Shortened to the line, whole in its tooltip and to a screen
// reader.

#include <QLabel>
#include <string>

#include "funcs/layout_counts.h"

namespace tabrovia {

class field_notes : public QLabel {
    Q_OBJECT

public:
    field_notes(QWidget& page, int left, int top, int width);

    // "2 headers renamed: ..." as the field proposal tells it; empty when none was.
    void headers_renamed(const std::string& notice);
    // What the table's cells join or hide that the run keeps.
    void layout_kept(const layout_counts& kept);

private:
    void show_notes();

    QString renamed_;
    QString layout_;
};

}  // namespace tabrovia
