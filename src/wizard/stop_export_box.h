#pragma once
// The question that Close asks while an export runs: Stop, or Go on.

class QWidget;

namespace tabrovia {

// True for Stop: the run ends after the statement or batch in flight and tells what it left.
// Go on, Escape and the close box let the export finish first, as Close always did.
bool ask_stop_export(QWidget* parent);

}  // namespace tabrovia
