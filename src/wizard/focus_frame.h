#pragma once
// A frame in the highlight colour around a list or grid while it has the keyboard focus: the
// style draws none around them, and the lists' own look hides the focused item's outline.

class QAbstractScrollArea;

namespace tabrovia {

// The frame is a child of `view` named "focus_frame", shown only while `view` has the focus.
void add_focus_frame(QAbstractScrollArea& view);

}  // namespace tabrovia
