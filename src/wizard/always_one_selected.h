#pragma once
// A list view that, once a row is chosen, always keeps one chosen: like the list box and the
// string grid the window is modelled on, and because the wizard reads "the selected row"
// (the sheet to convert, the field row to edit) without a case for none.

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace tabrovia {

template <class View>
class always_one_selected : public View {
public:
    using View::View;

protected:
    // A click on the blank space under the last row, and Ctrl with a click or Space on the
    // chosen row, would leave no row chosen; they change nothing instead. Where several rows
    // may be chosen, Ctrl with a click takes one of them away, but not the last.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        const QItemSelectionModel::SelectionFlags command = View::selectionCommand(index, event);
        if (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect))
            return QItemSelectionModel::NoUpdate;
        if (command.testFlag(QItemSelectionModel::Toggle) && this->selectionModel()->isSelected(index) &&
            this->selectionModel()->selectedIndexes().size() <= 1)
            return QItemSelectionModel::NoUpdate;
        return command;
    }
};

}  // namespace tabrovia
