/*
 * Fills a modal form from the current export settings and writes the user's choices back into a
 * copy of them. The constructor creates the widgets, sets their values and only then connects
 * their signals to allow_ok(), which turns OK on or off after each change to the engine, the key
 * or the cells box. The caller collects the result with chosen(), which reads the widgets
 * directly; nothing is stored in between. The two name checks decide what OK accepts, while the
 * validators on the edit fields merely limit typing.
 */
#include "table_options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "accessible_name.h"
#include "cells_and_names_box.h"

namespace tabrovia {
namespace {

// "id", or "id_1", "id_2", ... where a field has that name: MySQL compares column names
// without regard to case.
QString free_id_column_name(const std::vector<std::string>& fields) {
    // Ignores case, so a field called "ID" already takes "id".
    const auto taken = [&](const QString& name) {
        return std::any_of(fields.begin(), fields.end(), [&](const std::string& field) {
            return QString::fromStdString(field).compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    QString name = QStringLiteral("id");
    // With the fields "ID" and "Id_1", both "id" and "id_1" are taken and the result is "id_2".
    // The loop ends because the list of fields is finite.
    for (int n = 1; taken(name); ++n) name = QStringLiteral("id_%1").arg(n);
    return name;
}

}  // namespace

// MySQL names are at most 64 characters long.
bool is_engine_name(const QString& name) {
    // Anchored, because hasMatch() would otherwise accept a valid piece inside a longer text, such
    // as the "My" in "My ISAM". An empty name fails too, so a caller that allows one must test for
    // it separately.
    static const QRegularExpression whole(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]{1,64}")));
    return whole.match(name).hasMatch();
}

bool is_id_column_name(const QString& name) {
    // One leading character and up to 63 more make the limit of 64. The first may not be a digit:
    // "id_1" passes, "1id" and the empty text do not.
    static const QRegularExpression whole(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]{0,63}")));
    return whole.match(name).hasMatch();
}

table_options_dialog::table_options_dialog(QWidget* parent, const export_settings& current,
                                           const std::vector<std::string>& fields)
    : QDialog(parent) {
    setObjectName(QStringLiteral("table_options"));
    setWindowTitle(QStringLiteral("Table Options"));

    engine_ = named(new QComboBox(this), QStringLiteral("Engine"));
    engine_->setEditable(true);
    engine_->addItems({QStringLiteral("MyISAM"), QStringLiteral("InnoDB")});
    // Empty writes ENGINE=MyISAM, as a script always has, unless a cluster needs InnoDB.
    engine_->lineEdit()->setPlaceholderText(QStringLiteral("MyISAM"));
    engine_->setToolTip(QStringLiteral("Empty: MyISAM, or InnoDB where the server needs it "
                                       "(a Galera cluster, a server without MyISAM)"));
    // While typing, a name's beginning; letters, digits and underscores only, ever.
    engine_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9_]{0,64}")), engine_));
    // The box is editable, so an engine outside the two listed ones still appears as text. A
    // validator does not stop text set from code, which is why allow_ok() checks the name again.
    engine_->setCurrentText(QString::fromStdString(current.engine));

    auto* key_box = new QGroupBox(QStringLiteral("Key"), this);
    no_key_ = named(new QRadioButton(QStringLiteral("No key"), key_box), QStringLiteral("No key"));
    id_key_ = named(new QRadioButton(QStringLiteral("An added id column:"), key_box),
                    QStringLiteral("An added id column"));
    id_column_ = named(new QLineEdit(key_box), QStringLiteral("Id column name"));
    id_column_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z_][A-Za-z0-9_]{0,63}")), id_column_));
    // A free name is filled in even when another key is selected, so switching to the id column
    // starts with a usable name.
    id_column_->setText(current.id_column.empty() ? free_id_column_name(fields)
                                                  : QString::fromStdString(current.id_column));
    field_key_ = named(new QRadioButton(QStringLiteral("This field:"), key_box),
                       QStringLiteral("A field as the key"));
    key_field_ = named(new QComboBox(key_box), QStringLiteral("Key field"));
    for (const std::string& field : fields)
        key_field_->addItem(QString::fromStdString(field));
    // The group keeps the three choices exclusive and gives one signal to connect to, instead of
    // one for each button.
    auto* keys = new QButtonGroup(this);
    for (QRadioButton* choice : {no_key_, id_key_, field_key_})
        keys->addButton(choice);
    // findText() gives -1 when the key is no longer among the fields. An id column wins if both
    // settings are filled, and a key that is not found falls back to No key, which chosen() then
    // writes as an empty primary key.
    const int field = key_field_->findText(QString::fromStdString(current.primary_key));
    if (!current.id_column.empty()) {
        id_key_->setChecked(true);
    } else if (!current.primary_key.empty() && field >= 0) {
        field_key_->setChecked(true);
        key_field_->setCurrentIndex(field);
    } else {
        no_key_->setChecked(true);
    }
    // Without fields there is nothing to pick; the branch above cannot have checked this button
    // then, as it needs a found index.
    field_key_->setEnabled(key_field_->count() > 0);
    auto* key_layout = new QGridLayout(key_box);
    key_layout->addWidget(no_key_, 0, 0, 1, 2);
    key_layout->addWidget(id_key_, 1, 0);
    key_layout->addWidget(id_column_, 1, 1);
    key_layout->addWidget(field_key_, 2, 0);
    key_layout->addWidget(key_field_, 2, 1);

    atomic_ = named(new QCheckBox(QStringLiteral("All or nothing"), this), QStringLiteral("All or nothing"));
    atomic_->setChecked(current.atomic);
    atomic_->setToolTip(QStringLiteral("A failed, refused or stopped run leaves the database as it was"));
    rows_per_insert_ = named(new QSpinBox(this), QStringLiteral("Rows per INSERT"));
    // 0 leaves it to the run: a statement a row in a script, batches to a server.
    rows_per_insert_->setRange(0, max_rows_per_insert);
    // The special text stands in for the minimum, so the user sees "Default" where the value is 0.
    rows_per_insert_->setSpecialValueText(QStringLiteral("Default"));
    // Must follow setRange(): a spin box starts with the range 0 to 99 and would cut a setting of
    // 500 down to 99.
    rows_per_insert_->setValue(current.rows_per_insert);
    load_method_ = named(new QComboBox(this), QStringLiteral("Load method"));
    // Each entry carries its enum value as data, and both findData() below and chosen() go by it,
    // so the entries may be reordered freely.
    load_method_->addItem(QStringLiteral("Automatic"), static_cast<int>(load_method::automatic));
    load_method_->addItem(QStringLiteral("LOAD DATA LOCAL"), static_cast<int>(load_method::load_data));
    load_method_->addItem(QStringLiteral("MariaDB array binding"), static_cast<int>(load_method::bulk));
    load_method_->addItem(QStringLiteral("INSERT statements"), static_cast<int>(load_method::insert));
    load_method_->setCurrentIndex(load_method_->findData(static_cast<int>(current.load)));
    load_method_->setToolTip(QStringLiteral(
        "How the rows reach a server: LOAD DATA LOCAL where the server takes it, else MariaDB's "
        "array binding on a MariaDB server, else INSERTs"));
    empty_null_ = named(new QCheckBox(QStringLiteral("Empty text cells as NULL"), this),
                        QStringLiteral("Empty text cells as NULL"));
    empty_null_->setChecked(current.empty_null);
    error_cells_ = named(new QComboBox(this), QStringLiteral("Error cells"));
    error_cells_->addItems({QStringLiteral("refuse"), QStringLiteral("write NULL")});
    // Here the index itself is the enum value, in both directions, so the entries must keep the
    // order of the enum. The same holds for the formulas box.
    error_cells_->setCurrentIndex(static_cast<int>(current.errors));
    error_cells_->setToolTip(QStringLiteral("A cell holding #N/A, #DIV/0! or another error value "
                                            "stops the export, or goes in as NULL"));
    formulas_ = named(new QComboBox(this), QStringLiteral("Formulas without a value"));
    formulas_->addItems({QStringLiteral("refuse"), QStringLiteral("write NULL")});
    formulas_->setCurrentIndex(static_cast<int>(current.formulas));
    formulas_->setToolTip(QStringLiteral("A formula the workbook stores without its value (as "
                                         "some programs write them) stops the export, or goes in "
                                         "as NULL"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Engine:"), engine_);
    form->addRow(key_box);
    form->addRow(atomic_);
    form->addRow(QStringLiteral("&Rows per INSERT:"), rows_per_insert_);
    form->addRow(QStringLiteral("&Load method:"), load_method_);
    form->addRow(empty_null_);
    form->addRow(QStringLiteral("Error &cells:"), error_cells_);
    form->addRow(QStringLiteral("&Formulas without a value:"), formulas_);

    cells_ = new cells_and_names_box(this, current);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only after the widgets are filled: allow_ok() uses ok_ and cells_, which are still
    // null while the earlier values are being set.
    connect(engine_, &QComboBox::currentTextChanged, this, &table_options_dialog::allow_ok);
    connect(id_column_, &QLineEdit::textChanged, this, &table_options_dialog::allow_ok);
    // Moving from one choice to another toggles two buttons and runs allow_ok() twice, which does
    // no harm as it only recomputes the state of OK.
    connect(keys, &QButtonGroup::buttonToggled, this, &table_options_dialog::allow_ok);
    connect(cells_, &cells_and_names_box::changed, this, &table_options_dialog::allow_ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(cells_);
    layout->addWidget(buttons);
    // The initial values sent no signal to allow_ok(), so the first state of OK is worked out
    // here.
    allow_ok();
}

// OK takes only what can be written: an engine that is empty or a whole name, and an id
// column with a name.
void table_options_dialog::allow_ok() {
    // A validator lets unfinished input stand, such as an emptied id column, so the whole names
    // are tested here. The id name counts only while its button is checked: an empty one does not
    // block OK under No key.
    const QString engine = engine_->currentText();
    ok_->setEnabled((engine.isEmpty() || is_engine_name(engine)) &&
                    (!id_key_->isChecked() || is_id_column_name(id_column_->text())) &&
                    cells_->acceptable());
}

// `base` is a copy, so settings without a widget here keep the values the caller passed in.
export_settings table_options_dialog::chosen(export_settings base) const {
    base.engine = engine_->currentText().toStdString();
    // The choice not checked is cleared, so at most one of id_column and primary_key is filled.
    // With "This field" on "code", id_column becomes empty and primary_key "code"; with No key
    // both are empty.
    base.id_column = id_key_->isChecked() ? id_column_->text().toStdString() : std::string();
    base.primary_key = field_key_->isChecked() ? key_field_->currentText().toStdString() : std::string();
    base.atomic = atomic_->isChecked();
    base.rows_per_insert = rows_per_insert_->value();
    base.load = static_cast<load_method>(load_method_->currentData().toInt());
    base.empty_null = empty_null_->isChecked();
    base.errors = static_cast<error_cells>(error_cells_->currentIndex());
    base.formulas = static_cast<error_cells>(formulas_->currentIndex());
    // The cells box gets the settings with the choices above already in them and its result is
    // what the caller receives, so any further assignment to `base` belongs before this line.
    return cells_->chosen(base);
}

}  // namespace tabrovia
