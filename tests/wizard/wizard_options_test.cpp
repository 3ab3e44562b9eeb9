// The Table Options and Connection Options dialogs, the existing-table choice, a dropped
// workbook and the file dialogs' remembered folders, on the way to a dump file.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include "test_workbook.h"
#include "wizard_fixture.h"

namespace tabrovia {
namespace {

class wizard_options : public wizard_test {
protected:
    void SetUp() override {
        wizard_test::SetUp();
        workbook = path("orders.xlsx");
        write_workbook(workbook.toStdString(),
                       {{"Orders",
                         {{std::string("ID"), std::string("Name")},
                          {1.0, std::string("Ann")},
                          {2.0, std::string()},
                          {3.0, std::string("Cy")}}}});
    }

    void to_step2() {
        choose_workbook(workbook);
        click("chk_names");
        click("btnnext");
        ASSERT_EQ(step(), QStringLiteral("2"));
    }

    // Step 4 by way of step 2, the server chosen as the output.
    void to_step4() {
        to_step2();
        click("btnback");
        click("rb_server");
        click("btnnext");
        click("btnnext");
        ASSERT_EQ(step(), QStringLiteral("4"));
    }

    // Saves the script as `file` (the wizard gives it the extension .SQL) and reads it.
    std::string dump_to(const QString& file) {
        dialogs.save_answers.push_back(file);
        click("btnnext");
        EXPECT_EQ(step(), QStringLiteral("6"));
        QFile f(file + QStringLiteral(".SQL"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "(missing)";
    }

    // Drops `urls` on the window as a file manager would that offers a copy or a move and
    // proposes the move; true when the window took the drop, as a copy at both steps (a move
    // would let the file manager remove the original).
    bool drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = form->rect().center();
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(form.get(), &enter);
        if (!enter.isAccepted())
            return false;
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent dropped(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
        dropped.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(form.get(), &dropped);
        if (dropped.isAccepted()) {
            EXPECT_EQ(dropped.dropAction(), Qt::CopyAction);
        }
        return dropped.isAccepted();
    }

    QString workbook;
};

// The new controls stand in free space on their pages: inside the page, over no other control.
TEST_F(wizard_options, the_option_controls_stand_in_free_space) {
    for (const char* name : {"btn_table_options", "lbl_if_exists", "if_exists", "lbl_key", "key_box",
                             "btn_connection_options"}) {
        const QWidget* added = control<QWidget>(name);
        const QWidget* page = added->parentWidget();
        EXPECT_TRUE(page->rect().contains(added->geometry())) << name;
        EXPECT_FALSE(added->accessibleName().isEmpty() && !qobject_cast<const QLabel*>(added)) << name;
        for (const QObject* child : page->children()) {
            const auto* other = qobject_cast<const QWidget*>(child);
            if (other == nullptr || other == added || other->isHidden())
                continue;
            EXPECT_FALSE(other->geometry().intersects(added->geometry()))
                << name << " covers " << other->objectName().toStdString();
        }
    }
}

TEST_F(wizard_options, the_table_options_reach_the_settings_and_the_dump) {
    to_step2();
    EXPECT_EQ(control<QWidget>("btn_table_options")->accessibleName(), QStringLiteral("Table Options\u2026"));
    in_dialog("btn_table_options", [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Table Options"));
        auto* fields = named<QComboBox>(&dialog, QStringLiteral("Key field"));
        EXPECT_EQ(fields->count(), 2);
        EXPECT_EQ(fields->itemText(0), QStringLiteral("id"));
        EXPECT_TRUE(named<QRadioButton>(&dialog, QStringLiteral("No key"))->isChecked());
        // 0 shows as "Default": a statement a row in a script, batches to a server.
        EXPECT_EQ(named<QSpinBox>(&dialog, QStringLiteral("Rows per INSERT"))->text(), QStringLiteral("Default"));
        auto* method = named<QComboBox>(&dialog, QStringLiteral("Load method"));
        EXPECT_EQ(method->currentText(), QStringLiteral("Automatic"));
        EXPECT_NE(method->findText(QStringLiteral("MariaDB array binding")), -1);
        method->setCurrentIndex(method->findText(QStringLiteral("INSERT statements")));

        named<QComboBox>(&dialog, QStringLiteral("Engine"))->setCurrentText(QStringLiteral("InnoDB"));
        named<QRadioButton>(&dialog, QStringLiteral("An added id column"))->click();
        auto* id_name = named<QLineEdit>(&dialog, QStringLiteral("Id column name"));
        EXPECT_EQ(id_name->text(), QStringLiteral("id_1"));  // the sheet has a field "id"
        id_name->setText(QStringLiteral("row_id"));
        named<QCheckBox>(&dialog, QStringLiteral("All or nothing"))->setChecked(true);
        named<QSpinBox>(&dialog, QStringLiteral("Rows per INSERT"))->setValue(2);
        named<QCheckBox>(&dialog, QStringLiteral("Empty text cells as NULL"))->setChecked(true);
        press_ok(dialog);
    });
    const export_settings chosen = form->settings();
    EXPECT_EQ(chosen.engine, "InnoDB");
    EXPECT_EQ(chosen.id_column, "row_id");
    EXPECT_EQ(chosen.primary_key, "");
    EXPECT_TRUE(chosen.atomic);
    EXPECT_EQ(chosen.rows_per_insert, 2);
    EXPECT_EQ(chosen.load, load_method::insert);
    EXPECT_TRUE(chosen.empty_null);
    EXPECT_EQ(chosen.existing_table, if_exists::fail);

    type_into("sql_table_name", QStringLiteral("orders"));
    const std::string dump = dump_to(path("orders"));
    EXPECT_NE(dump.find("`row_id`  BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find(") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;"), std::string::npos) << dump;
    EXPECT_NE(dump.find("values('1','Ann' ),('2',NULL )"), std::string::npos) << dump;
    EXPECT_NE(dump.find("values('3','Cy' )"), std::string::npos) << dump;

    // Opened again, the dialog shows the choices; a field as the key replaces the id column,
    // and Cancel keeps what was chosen before.
    in_dialog("btn_table_options", [](QDialog& dialog) {
        EXPECT_EQ(named<QComboBox>(&dialog, QStringLiteral("Engine"))->currentText(), QStringLiteral("InnoDB"));
        EXPECT_TRUE(named<QRadioButton>(&dialog, QStringLiteral("An added id column"))->isChecked());
        named<QRadioButton>(&dialog, QStringLiteral("A field as the key"))->click();
        dialog.reject();
    });
    EXPECT_EQ(form->settings().id_column, "row_id");
    in_dialog("btn_table_options", [](QDialog& dialog) {
        named<QRadioButton>(&dialog, QStringLiteral("A field as the key"))->click();
        named<QComboBox>(&dialog, QStringLiteral("Key field"))->setCurrentIndex(1);
        press_ok(dialog);
    });
    EXPECT_EQ(form->settings().primary_key, "name");
    EXPECT_EQ(form->settings().id_column, "");
}

// An added id column named as a field (in any letter case, as MySQL compares them) is found
// by the check, before the save dialog, where the server would refuse the CREATE TABLE.
TEST_F(wizard_options, an_id_column_named_as_a_field_is_found_by_the_check) {
    to_step2();
    in_dialog("btn_table_options", [](QDialog& dialog) {
        named<QRadioButton>(&dialog, QStringLiteral("An added id column"))->click();
        named<QLineEdit>(&dialog, QStringLiteral("Id column name"))->setText(QStringLiteral("ID"));
        press_ok(dialog);
    });
    dialogs.check_answers.push_back(false);
    click("btnnext");
    ASSERT_EQ(dialogs.check_notices.size(), 1u);
    EXPECT_EQ(dialogs.check_notices[0],
              QStringList{QStringLiteral("the added id column `ID` has the name of field 'id': rename the "
                                         "field, or give the added id column another name")});
    EXPECT_EQ(step(), QStringLiteral("2"));
}

// The key, the range and the field edits belong to one sheet's fields: another workbook
// clears them, saying so, where the key stayed in force unseen. Habits stay.
TEST_F(wizard_options, another_workbook_clears_the_choices_of_the_fields_before) {
    to_step2();
    in_dialog("btn_table_options", [](QDialog& dialog) {
        named<QComboBox>(&dialog, QStringLiteral("Engine"))->setCurrentText(QStringLiteral("InnoDB"));
        named<QRadioButton>(&dialog, QStringLiteral("A field as the key"))->click();
        named<QComboBox>(&dialog, QStringLiteral("Key field"))->setCurrentIndex(1);
        press_ok(dialog);
    });
    type_into("edt_range", QStringLiteral("A1:B3"));
    QTest::keyClick(control<QLineEdit>("edt_range"), Qt::Key_Return);
    ASSERT_EQ(form->settings().primary_key, "name");
    ASSERT_TRUE(form->settings().range.has_value());

    const QString other = path("prices.xlsx");
    write_workbook(other.toStdString(), {{"Prices", {{std::string("Preis")}, {2.5}}}});
    click("btnback");
    choose_workbook(other);
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(dialogs.notices, std::vector<QString>{QStringLiteral(
                                   "The field rows were made anew from another sheet: the range "
                                   "A1:B3 and the key field name were cleared.")});
    const export_settings kept = form->settings();
    EXPECT_EQ(kept.primary_key, "");
    EXPECT_FALSE(kept.range.has_value());
    EXPECT_EQ(control<QLineEdit>("edt_range")->text(), QString());
    EXPECT_EQ(kept.engine, "InnoDB");
    EXPECT_EQ(grid_rows(), std::vector<std::string>{"preis VARCHAR 255"});
}

// Replace without All or nothing: the server page says what a failure would leave.
TEST_F(wizard_options, the_server_page_warns_of_replace_without_all_or_nothing) {
    to_step4();
    auto* note = control<QLabel>("lbl_replace_note");
    auto* choice = named<QComboBox>(form.get(), QStringLiteral("If the table exists"));
    EXPECT_FALSE(note->isVisible());
    choice->setCurrentText(QStringLiteral("Replace"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(form->findChild<QFrame*>(QStringLiteral("wiz4"))->rect().contains(note->geometry()));
    choice->setCurrentText(QStringLiteral("Append"));
    EXPECT_FALSE(note->isVisible());

    choice->setCurrentText(QStringLiteral("Replace"));
    click("btnback");
    in_dialog("btn_table_options", [](QDialog& dialog) {
        named<QCheckBox>(&dialog, QStringLiteral("All or nothing"))->setChecked(true);
        press_ok(dialog);
    });
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("4"));
    EXPECT_FALSE(note->isVisible());
}

// Only names go into the CREATE TABLE: OK refuses anything else.
TEST_F(wizard_options, the_table_options_take_only_names) {
    to_step2();
    in_dialog("btn_table_options", [](QDialog& dialog) {
        auto* engine = named<QComboBox>(&dialog, QStringLiteral("Engine"));
        QTest::keyClicks(engine, QStringLiteral("Aria; DROP"));
        EXPECT_EQ(engine->currentText(), QStringLiteral("AriaDROP"));
        named<QRadioButton>(&dialog, QStringLiteral("An added id column"))->click();
        auto* id_name = named<QLineEdit>(&dialog, QStringLiteral("Id column name"));
        id_name->clear();
        press_ok(dialog);
        EXPECT_TRUE(dialog.isVisible()) << "OK took an id column without a name";
        QTest::keyClicks(id_name, QStringLiteral("9`"));
        EXPECT_EQ(id_name->text(), QString());
        QTest::keyClicks(id_name, QStringLiteral("n_1"));
        press_ok(dialog);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(form->settings().engine, "AriaDROP");
    EXPECT_EQ(form->settings().id_column, "n_1");
}

TEST_F(wizard_options, the_existing_table_choice_is_the_server_pages_alone) {
    to_step4();
    auto* choice = named<QComboBox>(form.get(), QStringLiteral("If the table exists"));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->count(), 7);
    EXPECT_EQ(choice->currentText(), QStringLiteral("Refuse"));
    auto* key = named<QComboBox>(form.get(), QStringLiteral("Key"));
    ASSERT_NE(key, nullptr);
    for (const auto& [item, existing] : {std::pair{1, if_exists::replace}, std::pair{2, if_exists::append},
                                         std::pair{3, if_exists::truncate}, std::pair{4, if_exists::upsert},
                                         std::pair{5, if_exists::update}, std::pair{6, if_exists::insert_new},
                                         std::pair{0, if_exists::fail}}) {
        choice->setCurrentIndex(item);
        EXPECT_EQ(form->settings().existing_table, existing) << item;
        // The Key box is open for the modes that find rows by key alone.
        EXPECT_EQ(key->isEnabled(), keyed_mode(existing)) << item;
    }
    choice->setCurrentIndex(4);
    key->setEditText(QStringLiteral("code, day"));
    EXPECT_EQ(form->settings().key, (std::vector<std::string>{"code", "day"}));
    // A script shows no such choice and is made with its plain CREATE TABLE.
    choice->setCurrentIndex(1);
    click("btnback");
    click("btnback");
    click("rb_file");
    click("btnnext");
    EXPECT_EQ(form->settings().existing_table, if_exists::fail);
    const std::string dump = dump_to(path("plain"));
    EXPECT_EQ(dump.find("DROP TABLE"), std::string::npos) << dump;
    EXPECT_NE(dump.find("CREATE TABLE"), std::string::npos) << dump;
}

TEST_F(wizard_options, the_connection_options_dialog_chooses_its_files_and_keeps_its_choices) {
    to_step4();
    const QString ca = path("certs/ca.pem");
    dialogs.open_answers.push_back(ca);
    in_dialog("btn_connection_options", [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connection Options"));
        auto* mode = named<QComboBox>(&dialog, QStringLiteral("TLS mode"));
        EXPECT_EQ(mode->currentText(), QStringLiteral("PREFERRED"));
        EXPECT_EQ(mode->count(), 5);
        EXPECT_EQ(named<QSpinBox>(&dialog, QStringLiteral("Timeout"))->value(), 120);
        EXPECT_TRUE(named<QCheckBox>(&dialog, QStringLiteral("Read the [client] option files"))->isChecked());
        mode->setCurrentText(QStringLiteral("VERIFY_CA"));
        named<QAbstractButton>(&dialog, QStringLiteral("Choose the CA file"))->click();
        EXPECT_EQ(named<QLineEdit>(&dialog, QStringLiteral("CA file"))->text(), ca);
        named<QLineEdit>(&dialog, QStringLiteral("Socket"))->setText(QStringLiteral("/run/db.sock"));
        named<QSpinBox>(&dialog, QStringLiteral("Timeout"))->setValue(30);
        press_ok(dialog);
    });
    EXPECT_EQ(dialogs.open_start, QString()) << "no folder was kept yet";

    // The next chooser starts in the folder of the last file chosen in it.
    dialogs.open_answers.push_back(QString());
    in_dialog("btn_connection_options", [&](QDialog& dialog) {
        EXPECT_EQ(named<QComboBox>(&dialog, QStringLiteral("TLS mode"))->currentText(), QStringLiteral("VERIFY_CA"));
        EXPECT_EQ(named<QLineEdit>(&dialog, QStringLiteral("Socket"))->text(), QStringLiteral("/run/db.sock"));
        named<QLineEdit>(&dialog, QStringLiteral("CA file"))->clear();
        named<QAbstractButton>(&dialog, QStringLiteral("Choose the CA file"))->click();
        dialog.reject();
    });
    EXPECT_EQ(dialogs.open_start, path("certs"));
}

// The underlined letters of the file rows lead into their boxes, as the others do.
TEST_F(wizard_options, the_connection_options_shortcuts_reach_their_boxes) {
    to_step4();
    in_dialog("btn_connection_options", [&](QDialog& dialog) {
        QApplication::setActiveWindow(&dialog);
        for (const auto& [key, box] : {std::pair{Qt::Key_C, "CA file"}, std::pair{Qt::Key_E, "Certificate file"},
                                       std::pair{Qt::Key_K, "Key file"}}) {
            QTest::keyClick(&dialog, key, Qt::AltModifier);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QString::fromLatin1(box)) << box;
        }
        dialog.reject();
    });
}

TEST_F(wizard_options, a_dropped_workbook_is_chosen_as_if_picked_in_the_open_dialog) {
    EXPECT_FALSE(drop({QUrl::fromLocalFile(path("notes.txt"))}));
    EXPECT_FALSE(drop({QUrl::fromLocalFile(workbook), QUrl::fromLocalFile(workbook)}));
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/a.xlsx"))}));
    EXPECT_EQ(control<QLabel>("filename")->text(), QStringLiteral("File Name ..."));

    // A workbook with macros, as the open dialog offers it too.
    const QString with_macros = path("macros.xlsm");
    ASSERT_TRUE(QFile::copy(workbook, with_macros));
    EXPECT_TRUE(drop({QUrl::fromLocalFile(with_macros)}));
    EXPECT_EQ(control<QLabel>("filename")->text(), with_macros);

    EXPECT_TRUE(drop({QUrl::fromLocalFile(workbook)}));
    EXPECT_EQ(control<QLabel>("filename")->text(), workbook);
    EXPECT_EQ(control<QListWidget>("sheets")->count(), 1);
    EXPECT_TRUE(control<QWidget>("btnnext")->isEnabled());
    // The open dialog shows the workbook now chosen.
    dialogs.open_answers.push_back(QString());
    click("btn_brows");
    EXPECT_EQ(dialogs.open_start, workbook);

    // Past step 1 a drop changes nothing.
    click("chk_names");
    click("btnnext");
    EXPECT_FALSE(drop({QUrl::fromLocalFile(path("other.xlsx"))}));
    EXPECT_EQ(control<QLabel>("filename")->text(), workbook);
}

TEST_F(wizard_options, the_file_dialogs_start_where_the_last_file_was_chosen) {
    // A first run: the save dialog offers the table's name, filtered as the table will be.
    to_step2();
    type_into("sql_table_name", QStringLiteral("My Orders"));
    QDir(folder.path()).mkdir(QStringLiteral("out"));
    dump_to(path("out/first"));
    EXPECT_EQ(dialogs.save_offer, QStringLiteral("my_orders.SQL"));

    // After a restart of the window, the dialogs start in the folders last used.
    restart_window();
    dialogs.open_answers.push_back(QString());
    click("btn_brows");
    EXPECT_EQ(dialogs.open_start, folder.path());
    to_step2();
    type_into("sql_table_name", QStringLiteral("orders"));
    dump_to(path("out/second"));
    EXPECT_EQ(dialogs.save_offer, path("out/orders.SQL"));
}

}  // namespace
}  // namespace tabrovia
