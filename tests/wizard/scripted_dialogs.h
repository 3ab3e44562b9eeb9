#pragma once
// Answers the wizard's dialogs from a script and records what it was told. A dialog that the
// script did not expect fails the test and answers as if cancelled.

#include <gtest/gtest.h>

#include <QDialog>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <deque>
#include <vector>

#include "wizard/user_dialogs.h"

namespace tabrovia {

class scripted_dialogs : public user_dialogs {
public:
    std::vector<QString> notices;
    std::vector<QString> confirmations;
    std::vector<QString> errors;
    std::vector<QString> unseen_errors;  // error boxes that would have vanished at once
    std::deque<QString> open_answers;
    std::deque<QString> save_answers;
    std::deque<bool> confirm_answers;
    std::deque<bool> stop_answers;  // true: Stop, false: Go on
    int stop_questions = 0;
    std::vector<QStringList> check_notices;  // the problems of each value check notice
    std::deque<bool> check_answers;          // true: Export Anyway
    std::vector<QString> shown_beside;  // the accessible names of the dialogs shown beside
    QString open_filter;
    QString save_filter;
    QString open_start;  // where the last open dialog started
    QString save_offer;  // the file name the last save dialog offered

    void clear() { *this = scripted_dialogs(); }

    void notice(QWidget*, const QString& text) override { notices.push_back(text); }

    bool confirm(QWidget*, const QString& text) override {
        confirmations.push_back(text);
        if (confirm_answers.empty()) {
            ADD_FAILURE() << "unexpected confirmation: " << text.toStdString();
            return false;
        }
        const bool answer = confirm_answers.front();
        confirm_answers.pop_front();
        return answer;
    }

    // The real error box runs an event loop of its own until it is closed; when the program is
    // already ending, that loop returns at once and the box vanishes before anyone reads it.
    void error_box(QWidget*, const QString& text) override {
        errors.push_back(text);
        QEventLoop box_loop;
        QTimer::singleShot(0, &box_loop, &QEventLoop::quit);
        if (box_loop.exec() != 0)
            unseen_errors.push_back(text);
    }

    bool stop_export(QWidget*) override {
        ++stop_questions;
        if (stop_answers.empty()) {
            ADD_FAILURE() << "unexpected question whether to stop the export";
            return false;
        }
        const bool answer = stop_answers.front();
        stop_answers.pop_front();
        return answer;
    }

    bool check_notice(QWidget*, const QString&, const QStringList& problems) override {
        check_notices.push_back(problems);
        if (check_answers.empty()) {
            ADD_FAILURE() << "unexpected value check notice: "
                          << problems.join(QLatin1Char('\n')).toStdString();
            return false;
        }
        const bool answer = check_answers.front();
        check_answers.pop_front();
        return answer;
    }

    QString open_file(QWidget*, const QString& filter, const QString& start) override {
        open_filter = filter;
        open_start = start;
        return next_answer(open_answers, "open");
    }

    QString save_file(QWidget*, const QString& filter, const QString& file_name) override {
        save_filter = filter;
        save_offer = file_name;
        return next_answer(save_answers, "save");
    }

    // Shown as the program shows it, so that the test reads and drives its controls.
    void show_beside(QDialog& dialog) override {
        shown_beside.push_back(dialog.accessibleName());
        dialog.show();
    }

private:
    static QString next_answer(std::deque<QString>& answers, const char* dialog) {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected " << dialog << " dialog";
            return QString();
        }
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace tabrovia
