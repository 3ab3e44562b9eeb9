/*
 * Lets the user choose how names and cells are treated, going from export settings to widgets and
 * back. The constructor shows the current settings, and chosen() later lays the widgets' state
 * over a base the caller passes in. An empty locale setting and the environment item stand for
 * each other in both directions. Edits to the locale text emit changed(), after which acceptable()
 * can tell whether that text is usable.
 */
#include "cells_and_names_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include "accessible_name.h"
#include "funcs/chosen_locale.h"

namespace tabrovia {
namespace {

// The locale item that stands for none chosen: the forms the environment's locale gives.
const QString environment_locale = QStringLiteral("Environment's default");

}  // namespace

cells_and_names_box::cells_and_names_box(QWidget* parent, const export_settings& current)
    : QGroupBox(QStringLiteral("Cells and names"), parent) {
    letters_ = named(new QComboBox(this), QStringLiteral("Name letters"));
    letters_->addItems({QStringLiteral("ASCII only"), QStringLiteral("Every script's letters"),
                        QStringLiteral("Latin letters (transliterated)")});
    // The enumerator's value serves as the item index, and chosen() casts it back, so the items
    // above must keep the order of name_letters.
    letters_->setCurrentIndex(static_cast<int>(current.names));
    letters_->setToolTip(QStringLiteral("\"Größe (cm)\" becomes gre_cm, größe_cm or grosse_cm"));

    locale_ = named(new QComboBox(this), QStringLiteral("Locale"));
    locale_->setEditable(true);
    locale_->addItems({environment_locale, QStringLiteral("C")});
    // An empty setting is shown as the environment item; "C" or another name appears as it is,
    // even when it is not in the list.
    locale_->setCurrentText(current.locale.empty() ? environment_locale
                                                   : QString::fromStdString(current.locale));
    locale_->setToolTip(QStringLiteral("The forms of numbers and dates in text fields: C gives "
                                       "5692.04 and 2020-01-02 on every machine"));

    fill_merged_ = named(new QCheckBox(QStringLiteral("Fill merged cells with their value"), this),
                         QStringLiteral("Fill merged cells"));
    fill_merged_->setChecked(current.fill_merged);
    skip_hidden_ = named(new QCheckBox(QStringLiteral("Leave out hidden rows and columns"), this),
                         QStringLiteral("Leave out hidden rows and columns"));
    skip_hidden_->setChecked(current.skip_hidden);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Name &letters:"), letters_);
    form->addRow(QStringLiteral("L&ocale:"), locale_);
    form->addRow(fill_merged_);
    form->addRow(skip_hidden_);
    // Connected after the initial text is set, so filling the box emits no changed().
    connect(locale_, &QComboBox::currentTextChanged, this, &cells_and_names_box::changed);
}

// The environment item is a label and not a locale name, so it passes without a lookup; other
// text, even when left empty, must satisfy locale_installed().
bool cells_and_names_box::acceptable() const {
    const QString typed = locale_->currentText();
    return typed == environment_locale || locale_installed(typed.toStdString());
}

// Works on its own copy of the settings, so fields without a widget here keep the values of base.
// It does not call acceptable() itself.
export_settings cells_and_names_box::chosen(export_settings base) const {
    base.names = static_cast<name_letters>(letters_->currentIndex());
    const QString typed = locale_->currentText();
    base.locale = typed == environment_locale ? std::string() : typed.toStdString();
    base.fill_merged = fill_merged_->isChecked();
    base.skip_hidden = skip_hidden_->isChecked();
    return base;
}

}  // namespace tabrovia
