// What the field proposal tells the window, shown under the field rows of step 2.

#include "field_notes.h"
#include "main_window.h"

namespace tabrovia {

void TForm4::headers_renamed(const std::string& notice) { field_notes_->headers_renamed(notice); }

// The window shows one sheet's field rows at a time: the sheet goes without saying.
void TForm4::layout_kept(const std::string&, const layout_counts& kept) {
    field_notes_->layout_kept(kept);
}

}  // namespace tabrovia
