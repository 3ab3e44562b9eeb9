/*
 * Turns a set of connection options into editable controls and builds a new set from them on
 * request. The constructor fills the controls from `current`, file_row makes the three file boxes
 * with their chooser buttons, and chosen() reads everything back. `current` itself is never
 * changed, so a cancelled dialog has no effect on it.
 */
#include "connection_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "remembered_settings.h"
#include "user_dialogs.h"

namespace tabrovia {
namespace {

// The order here is the order of the items in the mode box, and chosen() turns the box's index
// back into a mode through the same array. An item put into the box from elsewhere would shift
// that mapping.
constexpr ssl_mode all_modes[] = {ssl_mode::disabled, ssl_mode::preferred, ssl_mode::required,
                                  ssl_mode::verify_ca, ssl_mode::verify_identity};

// The longest wait the command line's --timeout allows: a day.
constexpr int max_timeout_seconds = 24 * 3600;

const QString certificates = QStringLiteral("Certificates (*.pem *.crt *.cer);;All files (*)");
const QString keys = QStringLiteral("Keys (*.pem *.key);;All files (*)");

}  // namespace

// `current` is only read during construction, while `dialogs` and `remembered` are kept as
// references for the chooser buttons and must outlive the dialog.
connection_options_dialog::connection_options_dialog(QWidget* parent, const connection_options& current,
                                                     user_dialogs& dialogs, remembered_settings& remembered)
    : QDialog(parent), dialogs_(dialogs), remembered_(remembered) {
    setObjectName(QStringLiteral("connection_options"));
    setWindowTitle(QStringLiteral("Connection Options"));

    ssl_mode_ = new QComboBox(this);
    ssl_mode_->setAccessibleName(QStringLiteral("TLS mode"));
    for (const ssl_mode mode : all_modes) {
        ssl_mode_->addItem(QString::fromLatin1(ssl_mode_name(mode)));
        // The item just added is the last one: ssl_mode::required, third in the array, gives count
        // 3 and so index 2. A mode missing from the array would leave the first item selected.
        if (mode == current.ssl)
            ssl_mode_->setCurrentIndex(ssl_mode_->count() - 1);
    }
    ssl_mode_->setToolTip(QStringLiteral(
        "PREFERRED encrypts whenever the server offers TLS; REQUIRED refuses a server without "
        "it; VERIFY_CA also checks the server's certificate against the CA file, and "
        "VERIFY_IDENTITY its host name too"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&TLS mode:"), ssl_mode_);
    form->addRow(QStringLiteral("&CA file:"), file_row(ssl_ca_, QStringLiteral("CA file"), QStringLiteral("ssl_ca"),
                                                      certificates, current.ssl_ca));
    form->addRow(QStringLiteral("C&ertificate file:"),
                 file_row(ssl_cert_, QStringLiteral("Certificate file"), QStringLiteral("ssl_cert"),
                          certificates, current.ssl_cert));
    form->addRow(QStringLiteral("&Key file:"), file_row(ssl_key_, QStringLiteral("Key file"),
                                                       QStringLiteral("ssl_key"), keys, current.ssl_key));
    // A label's shortcut goes to its buddy only when that takes the focus itself, which the
    // row holding a box and its button does not.
    for (QLineEdit* box : {ssl_ca_, ssl_cert_, ssl_key_})
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(box->parentWidget())))
            label->setBuddy(box);

    socket_ = new QLineEdit(QString::fromStdString(current.socket), this);
    socket_->setAccessibleName(QStringLiteral("Socket"));
    socket_->setPlaceholderText(QStringLiteral("none: TCP to the server and port"));
    form->addRow(QStringLiteral("&Socket:"), socket_);

    timeout_ = new QSpinBox(this);
    timeout_->setAccessibleName(QStringLiteral("Timeout"));
    // The range has to come before the value: a spin box starts with 0 to 99 and would cut 300
    // down to 99. A current value of 0 is raised to 1.
    timeout_->setRange(1, max_timeout_seconds);
    timeout_->setSuffix(QStringLiteral(" s"));
    timeout_->setValue(static_cast<int>(current.timeout_seconds));
    timeout_->setToolTip(QStringLiteral("A server that does not answer for this long ends the wait"));
    form->addRow(QStringLiteral("T&imeout:"), timeout_);

    option_files_ = new QCheckBox(QStringLiteral("Read the [client] option files"), this);
    option_files_->setAccessibleName(QStringLiteral("Read the [client] option files"));
    option_files_->setChecked(current.read_option_files);
    option_files_->setToolTip(QStringLiteral(
        "The [client] group of ~/.my.cnf and the other MySQL option files fills in what is "
        "not given here, the password among it when the password box is empty"));
    form->addRow(option_files_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK closes the dialog without checking the entries, so a path that names no file is still
    // handed on by chosen().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(480, sizeHint().height());
}

// `box` refers to one of the ssl_ members, which stays null until this has run; the constructor's
// buddy loop and chosen() both rely on it being set.
QWidget* connection_options_dialog::file_row(QLineEdit*& box, const QString& name, const QString& dialog,
                                             const QString& filter, const std::string& path) {
    auto* row = new QWidget(this);
    box = new QLineEdit(QString::fromStdString(path), row);
    box->setAccessibleName(name);
    row->setFocusProxy(box);  // the label's shortcut leads into the box
    auto* choose = new QPushButton(QStringLiteral("\u2026"), row);
    choose->setAccessibleName(QStringLiteral("Choose the ") + name);
    // Push buttons in a dialog are auto-default unless told otherwise, which could let Enter in a
    // text box press this one instead of OK.
    choose->setAutoDefault(false);
    QLineEdit* const chosen_box = box;
    connect(choose, &QPushButton::clicked, this, [this, chosen_box, dialog, filter] {
        // A path already in the box decides where the chooser starts; only an empty box falls back
        // to the folder remembered under this row's own key.
        const QString start =
            chosen_box->text().isEmpty() ? remembered_.folder(dialog) : chosen_box->text();
        const QString chosen = dialogs_.open_file(this, filter, start);
        // An empty answer leaves both the box and the remembered folder as they were.
        if (chosen.isEmpty())
            return;
        remembered_.remember_folder(dialog, chosen);
        chosen_box->setText(chosen);
    });
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    layout->addWidget(choose);
    return row;
}

// Text is returned as typed, without trimming. Options that have no control here, such as
// local_infile, keep the defaults of connection_options; TForm4::btn1Click sets that one itself
// before connecting.
connection_options connection_options_dialog::chosen() const {
    connection_options options;
    options.ssl = all_modes[ssl_mode_->currentIndex()];
    options.ssl_ca = ssl_ca_->text().toStdString();
    options.ssl_cert = ssl_cert_->text().toStdString();
    options.ssl_key = ssl_key_->text().toStdString();
    options.socket = socket_->text().toStdString();
    options.timeout_seconds = static_cast<unsigned>(timeout_->value());
    options.read_option_files = option_files_->isChecked();
    return options;
}

}  // namespace tabrovia
