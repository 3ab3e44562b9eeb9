/*
 * Rewords a message by passing it through an ordered table of patterns, in which the result of one
 * replacement is the input of the next, and then capitalises its first letter. Text that matches
 * no pattern passes through unchanged apart from that letter. The order of the table is part of
 * its meaning, so a new entry belongs above any shorter pattern found inside it.
 */
#include "window_words.h"

#include <QRegularExpression>
#include <utility>

namespace tabrovia {

// The table is static, so its expressions are built on the first call and reused afterwards. The
// message comes by value and is edited in place, leaving the caller's string alone.
QString in_window_words(QString message) {
    // The longer mentions first: they hold the shorter ones.
    static const std::pair<QRegularExpression, QString> words[] = {
        {QRegularExpression(QStringLiteral("That is allowed only over a connection that must be "
                                           "encrypted \\(ssl-mode REQUIRED or stronger\\) and with "
                                           "--enable-cleartext-plugin\\.")),
         QStringLiteral("The window never sends a password in clear text.")},
        {QRegularExpression(QStringLiteral("give --primary-key FIELD \\(a field whose values are "
                                           "unique\\) or --id-column NAME \\(a numbered column "
                                           "added first\\)")),
         QStringLiteral("choose a key in Table Options: a field whose values are unique, or an "
                        "added id column")},
        {QRegularExpression(QStringLiteral("--ssl-mode (\\w+)")),
         QStringLiteral("the TLS mode \\1 of Connection Options")},
        {QRegularExpression(QStringLiteral("use --engine (\\w+)")),
         QStringLiteral("choose the engine \\1 in Table Options")},
        {QRegularExpression(QStringLiteral("\\(--engine\\)")),
         QStringLiteral("(Table Options' Engine)")},
        {QRegularExpression(QStringLiteral("--engine")), QStringLiteral("the engine")},
        {QRegularExpression(QStringLiteral("--atomic")), QStringLiteral("\"All or nothing\"")},
        {QRegularExpression(QStringLiteral("--primary-key")), QStringLiteral("the key field")},
        {QRegularExpression(QStringLiteral("--id-column")), QStringLiteral("the added id column")},
        {QRegularExpression(QStringLiteral("--error-cells null")),
         QStringLiteral("\"Error cells: write NULL\" in Table Options")},
        // The check stops error cells before a run; one that meets one all the same (the
        // workbook changed on disk meanwhile) says what it met, not the automation's words.
        {QRegularExpression(QStringLiteral("^Could not convert variant of type \\(Error\\) into "
                                           "type \\(OleStr\\)")),
         QStringLiteral("The cell holds an error value, which is not written while Table "
                        "Options says \"Error cells: refuse\"")},
    };
    // With "use --engine InnoDB" the longer entry gives "choose the engine InnoDB in Table
    // Options"; were the bare "--engine" tried first, "use the engine InnoDB" would remain.
    for (const auto& [mention, replacement] : words) message.replace(mention, replacement);
    // A replacement can put a lower-case word at the start, as "--engine" becomes "the engine". An
    // empty message has no first character to index.
    if (!message.isEmpty())
        message[0] = message[0].toUpper();
    return message;
}

}  // namespace tabrovia
