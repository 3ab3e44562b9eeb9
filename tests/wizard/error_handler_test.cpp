#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "wizard/tabrovia_application.h"
#include "wizard_fixture.h"

namespace tabrovia {
namespace {

TEST(error_box_text, adds_a_full_stop_after_characters_above_the_full_stop) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Cannot open file", "Cannot open file."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},                      // '!' comes before '.'
        {"value (abc)", "value (abc)"},          // so does ')'
        {"code 5", "code 5."},                   // digits come after '.'
        {"folder /tmp/", "folder /tmp/."},       // and so does '/'
        {"", ""},
        {"Gr\xc3\xb6\xc3\x9f" "e", "Gr\xc3\xb6\xc3\x9f" "e."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_box_text(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown)) << c.message;
}

// An error escaping a click handler reaches the error box, and the program goes on: the next
// click is handled again.
TEST(default_error_handler, shows_an_escaped_error_and_goes_on) {
    scripted_dialogs& dialogs = application_dialogs();
    dialogs.clear();
    QPushButton button(QStringLiteral("Go"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        ++clicks;
        throw std::runtime_error("Cannot create file \"/nowhere/x.SQL\". No such file or directory");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(dialogs.errors[0].toStdString(),
              "Cannot create file \"/nowhere/x.SQL\". No such file or directory.");
}

}  // namespace
}  // namespace tabrovia
