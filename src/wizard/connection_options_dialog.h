#pragma once
// The Connection Options dialog that step 4's "Connection Options…" opens: how the connection
// reaches its server and what it trusts, with the meanings and defaults of the command line's
// --ssl-mode, --ssl-ca, --ssl-cert, --ssl-key, --socket and --timeout, and whether the [client]
// group of the option files fills in what the window leaves open.

#include <QDialog>

#include "engines/mysql/connection_options.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace tabrovia {

class remembered_settings;
class user_dialogs;

class connection_options_dialog : public QDialog {
    Q_OBJECT

public:
    // The file choosers ask through `dialogs` and start in the folders `remembered` keeps.
    connection_options_dialog(QWidget* parent, const connection_options& current,
                              user_dialogs& dialogs, remembered_settings& remembered);

    connection_options chosen() const;

private:
    // A row of a file box, made into `box`, and its "…" button, which opens the file chooser
    // `dialog` there.
    QWidget* file_row(QLineEdit*& box, const QString& name, const QString& dialog,
                      const QString& filter, const std::string& path);

    user_dialogs& dialogs_;
    remembered_settings& remembered_;
    QComboBox* ssl_mode_ = nullptr;
    QLineEdit* ssl_ca_ = nullptr;
    QLineEdit* ssl_cert_ = nullptr;
    QLineEdit* ssl_key_ = nullptr;
    QLineEdit* socket_ = nullptr;
    QSpinBox* timeout_ = nullptr;
    QCheckBox* option_files_ = nullptr;
};

}  // namespace tabrovia
