#include "edit_grid.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

#include <string>

#include "funcs/field_edit.h"
#include "funcs/field_grid.h"
#include "wizard/user_dialogs.h"

namespace tabrovia {

namespace {

QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* make_label(QWidget* parent, const char* name, const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->adjustSize();
    label->move(left, top);
    return label;
}

QPushButton* make_button(QWidget* parent, const char* name, const QString& caption,
                         const QRect& place) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    // Enter in a box presses OK (keyPressEvent), on a button that button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// Screen readers name a box by its label; the label's caption is the box's name too, for the
// tools that read no buddy (an editable list).
void name_by(QLabel* label, QWidget* box) {
    label->setBuddy(box);
    box->setAccessibleName(label->text());
}

}  // namespace

Teditgrid::Teditgrid(user_dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("editgrid"));
    setWindowTitle(QStringLiteral("Edit Field"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    setFixedSize(463, 125);

    lindex = new QLabel(this);
    lindex->setObjectName(QStringLiteral("lindex"));
    lindex->setGeometry(14, 6, 41, 13);
    lindex->hide();
    lbl1 = make_label(this, "lbl1", QStringLiteral("Field Text"), 24, 23);
    lbl2 = make_label(this, "lbl2", QStringLiteral("Field Type"), 175, 23);
    lbl3 = make_label(this, "lbl3", QStringLiteral("Field Length"), 319, 23);

    fname = new QLineEdit(this);
    fname->setObjectName(QStringLiteral("fname"));
    fname->setGeometry(22, 38, 121, 21);

    ftype = new QComboBox(this);
    ftype->setObjectName(QStringLiteral("ftype"));
    ftype->setEditable(true);
    for (const std::string_view type : field_type_names) ftype->addItem(to_qstring(type));
    // The text is exactly what the user typed: no inline completion, and Enter adds no item.
    ftype->setCompleter(nullptr);
    ftype->setInsertPolicy(QComboBox::NoInsert);
    ftype->setGeometry(174, 38, 113, 21);

    flength = new QLineEdit(this);
    flength->setObjectName(QStringLiteral("flength"));
    flength->setGeometry(318, 38, 121, 21);

    btn2 = make_button(this, "btn2", QStringLiteral("OK"), QRect(126, 82, 98, 25));
    btn1 = make_button(this, "btn1", QStringLiteral("Cancel"), QRect(230, 82, 97, 25));

    name_by(lbl1, fname);
    name_by(lbl2, ftype);
    name_by(lbl3, flength);

    // Left to right, as the buttons stand: OK before Cancel.
    setTabOrder(fname, ftype);
    setTabOrder(ftype, flength);
    setTabOrder(flength, btn2);
    setTabOrder(btn2, btn1);

    // Every change of the type text: each keystroke, and a pick from the list (also the pick of
    // the item already shown, which changes no text but is meant as a choice of that type).
    connect(ftype, &QComboBox::editTextChanged, this, &Teditgrid::ftypeChange);
    connect(ftype, &QComboBox::textActivated, this, &Teditgrid::ftypeChange);
    connect(btn2, &QPushButton::clicked, this, &Teditgrid::btn2Click);
    connect(btn1, &QPushButton::clicked, this, &Teditgrid::btn1Click);
}

void Teditgrid::open_row(FieldGrid& grid, int row) {
    check_field_row(grid, row);
    const field_row& edited = grid.rows[static_cast<std::size_t>(row) - 1];
    lindex->setText(QString::number(row));
    fname->setText(QString::fromStdString(edited.name));
    {
        // Filling the box is no change of type: the length keeps the row's text, and is open
        // to typing as the row's type takes one (not as the last edit left the box).
        const QSignalBlocker quiet(ftype);
        const QString type = QString::fromStdString(edited.type);
        ftype->setCurrentIndex(ftype->findText(type, Qt::MatchExactly | Qt::MatchCaseSensitive));
        ftype->setEditText(type);
    }
    flength->setText(QString::fromStdString(edited.length));
    flength->setEnabled(default_length(edited.type).has_value() || takes_precision(edited.type));
    fname->setFocus();

    grid_ = &grid;
    centre_on_screen();
    exec();
    grid_ = nullptr;
}

void Teditgrid::keyPressEvent(QKeyEvent* event) {
    // Escape is Cancel.
    if (event->matches(QKeySequence::Cancel)) {
        btn1->click();
        return;
    }
    // Enter presses the focused button as Space does; in a box it is OK.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        (focusWidget() == btn1 ? btn1 : btn2)->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Teditgrid::ftypeChange() {
    if (const auto length = default_length(ftype->currentText().toStdString())) {
        flength->setEnabled(true);
        flength->setText(to_qstring(*length));
    } else {
        flength->clear();
        // A DECIMAL takes "precision,scale"; left empty it is DECIMAL(10,0).
        flength->setEnabled(takes_precision(ftype->currentText().toStdString()));
    }
}

void Teditgrid::btn2Click() {
    if (grid_ == nullptr) return;
    std::string length = flength->text().toStdString();
    const field_edit_outcome outcome =
        store_field_edit(*grid_, lindex->text().toInt(), fname->text().toStdString(),
                         ftype->currentText().toStdString(), length);
    flength->setText(QString::fromStdString(length));
    if (outcome.stored()) {
        accept();
        return;
    }
    dialogs_.notice(this, to_qstring(outcome.message));
    if (outcome.focus == field_edit_focus::fname) fname->setFocus();
    if (outcome.focus == field_edit_focus::ftype) ftype->setFocus();
}

void Teditgrid::btn1Click() { reject(); }

void Teditgrid::centre_on_screen() {
    if (const QScreen* shown_on = screen())
        move(shown_on->availableGeometry().center() - rect().center());
}

}  // namespace tabrovia
