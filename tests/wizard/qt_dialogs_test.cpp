// The boxes as the program shows them: their captions, exactly, and their texts as plain text.

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "wizard/qt_dialogs.h"
#include "wizard_fixture.h"

namespace tabrovia {
namespace {

struct seen_box {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    bool arrow = false;
};

// Runs `show` and reads the box it opens, then answers it with `answer`.
seen_box read_box(const std::function<void()>& show, QMessageBox::StandardButton answer) {
    seen_box seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no box";
            return;
        }
        seen = {box->windowTitle(), box->text(), box->textFormat(),
                QGuiApplication::overrideCursor() != nullptr &&
                    QGuiApplication::overrideCursor()->shape() == Qt::ArrowCursor};
        box->button(answer)->click();
    });
    show();
    return seen;
}

TEST(qt_dialogs, boxes_carry_their_exact_captions_and_plain_texts) {
    application_dialogs();
    qt_dialogs dialogs;
    const QString marked = QStringLiteral("Cannot open \"/tmp/a<i>b.xlsx\".");
    seen_box box = read_box([&] { dialogs.notice(nullptr, marked); }, QMessageBox::Ok);
    EXPECT_EQ(box.title, QStringLiteral("Quennet Tabrovia"));
    EXPECT_EQ(box.text, marked);
    EXPECT_EQ(box.format, Qt::PlainText);

    box = read_box([&] { dialogs.error_box(nullptr, marked); }, QMessageBox::Ok);
    EXPECT_EQ(box.title, QStringLiteral("Quennet Tabrovia"));
    EXPECT_EQ(box.format, Qt::PlainText);

    bool yes = false;
    box = read_box([&] { yes = dialogs.confirm(nullptr, QStringLiteral("The file aleady exists, overwrite it?")); },
                   QMessageBox::Yes);
    EXPECT_TRUE(yes);
    EXPECT_EQ(box.title, QStringLiteral("Confirm"));
    EXPECT_EQ(box.format, Qt::PlainText);
}

// A box that long work asks for shows the ordinary pointer, and the busy one returns after.
TEST(qt_dialogs, a_box_during_busy_work_shows_the_pointer) {
    application_dialogs();
    qt_dialogs dialogs;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const seen_box box = read_box([&] { dialogs.notice(nullptr, QStringLiteral("Could not open this File!")); },
                                  QMessageBox::Ok);
    EXPECT_TRUE(box.arrow);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
}

// Close during an export: Stop and Go on, Go on the default and the answer to Escape, so that
// a stray key never cuts a run short.
TEST(qt_dialogs, the_stop_question_answers_stop_only_when_stop_is_pressed) {
    application_dialogs();
    qt_dialogs dialogs;
    const auto ask = [&](const std::function<void(QMessageBox&)>& answer) {
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* button : box->buttons()) buttons << button->text();
            EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Go on"));
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            answer(*box);
        });
        const bool stop = dialogs.stop_export(nullptr);
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("Go on"), QStringLiteral("Stop")}));
        return stop;
    };
    const auto press = [](const char* caption) {
        return [caption](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons())
                if (button->text() == QLatin1String(caption)) button->click();
        };
    };
    EXPECT_TRUE(ask(press("Stop")));
    EXPECT_FALSE(ask(press("Go on")));
    EXPECT_FALSE(ask([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }));
}

// A dialog shown beside the window (the Preview) stands clear of it, right of it where the
// screen has room, else left of it: the field rows and the buttons stay in sight.
TEST(qt_dialogs, a_dialog_beside_the_window_leaves_it_in_sight) {
    scripted_dialogs& scripted = application_dialogs();
    TForm4 form(scripted);
    form.show();
    const QRect screen = form.screen()->availableGeometry();
    qt_dialogs dialogs;
    for (const bool room_on_the_right : {true, false}) {
        QDialog beside(&form);
        beside.resize(60, 60);
        const int left = room_on_the_right ? screen.left() : screen.right() - form.frameGeometry().width();
        form.move(left, screen.top());
        dialogs.show_beside(beside);
        EXPECT_FALSE(beside.frameGeometry().intersects(form.frameGeometry())) << room_on_the_right;
        EXPECT_TRUE(screen.contains(beside.geometry())) << room_on_the_right;
        beside.close();
    }
}

// Qt appends the application's display name, when one is set, to every caption the window
// system gets ("Edit Field — Tabrovia"); the program sets none.
TEST(window_captions, are_exact_with_no_display_name_appended) {
    application_dialogs();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("tabrovia"));
    scripted_dialogs& scripted = application_dialogs();
    TForm4 form(scripted);
    Teditgrid editgrid(scripted, &form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tabrovia"));
    EXPECT_EQ(editgrid.windowTitle(), QStringLiteral("Edit Field"));
    form.show();
    EXPECT_EQ(form.windowHandle()->title(), QStringLiteral("Tabrovia"));
}

}  // namespace
}  // namespace tabrovia
