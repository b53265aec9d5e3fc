/*
 * Plays back the queued dialog answers and writes down what the program showed, printed or opened.
 * Messages, input boxes and file dialogs draw on one shared queue, so answers must be queued in
 * the order the dialogs appear, whatever their kind. A dialog that finds no answer of its kind at
 * the front fails the test but still returns a harmless result, so the program under test runs on.
 * Print jobs go into three parallel lists that share one index.
 */
#include "ScriptedSeam.h"

#include "ui/ReportPages.h"

#include <QPicture>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace vantor::test {

namespace {

// Maps a set of buttons to the answers it can give, so that presentNotice() can refuse a script
// that picks a button the box lacks.
bool offers(ui::NoticeButtons buttons, ui::NoticeAnswer answer) {
    using ui::NoticeAnswer;
    switch (buttons) {
    case ui::NoticeButtons::Ok:
        return answer == NoticeAnswer::Ok;
    case ui::NoticeButtons::OkCancel:
        return answer == NoticeAnswer::Ok || answer == NoticeAnswer::Cancel;
    case ui::NoticeButtons::YesNo:
        return answer == NoticeAnswer::Yes || answer == NoticeAnswer::No;
    case ui::NoticeButtons::YesNoCancel:
        // With these three buttons, Ok is the one answer left out, so ruling it out is enough.
        return answer != NoticeAnswer::Ok;
    }
    return false;
}

} // namespace

const char* answerName(ui::NoticeAnswer answer) {
    switch (answer) {
    case ui::NoticeAnswer::Ok:
        return "OK";
    case ui::NoticeAnswer::Cancel:
        return "Cancel";
    case ui::NoticeAnswer::Yes:
        return "Yes";
    case ui::NoticeAnswer::No:
        return "No";
    }
    return "?";
}

// Keeps the seam that was current, so the destructor can put it back. Nested seams must therefore
// end in reverse order of their creation.
ScriptedSeam::ScriptedSeam() : m_previous(ui::Seam::setCurrent(this)) {}

// Puts the earlier seam back first, then reports leftovers. The failure is a non-fatal ADD_FAILURE
// because a destructor has no test body to leave.
ScriptedSeam::~ScriptedSeam() {
    ui::Seam::setCurrent(m_previous);
    if (!m_script.empty())
        ADD_FAILURE() << m_script.size() << " scripted answer(s) left unused: a dialog the test "
                      << "expected was never shown";
}

ScriptedSeam& ScriptedSeam::answer(ui::NoticeAnswer answer) {
    m_script.emplace_back(answer);
    return *this;
}

// No value means Cancel. An empty string stays a typed answer: it is queued with cancelled false
// and inputBox() returns it as an empty text, not as nullopt.
ScriptedSeam& ScriptedSeam::answerInput(std::optional<QString> text) {
    m_script.emplace_back(InputAnswer{!text.has_value(), text.value_or(QString())});
    return *this;
}

ScriptedSeam& ScriptedSeam::answerFile(std::optional<QString> path) {
    m_script.emplace_back(FileAnswer{!path.has_value(), path.value_or(QString())});
    return *this;
}

QStringList ScriptedSeam::noticeTitles() const {
    QStringList titles;
    for (const ui::Notice& notice : m_notices)
        titles << notice.title;
    return titles;
}

// The notice is recorded and the hook run before the queue is looked at, so a hook may still queue
// the answer for the very box it is called for.
ui::NoticeAnswer ScriptedSeam::presentNotice(const ui::Notice& notice) {
    m_notices.push_back(notice);
    if (m_onNotice)
        m_onNotice(notice);
    const ui::NoticeAnswer fallback =
        notice.buttons == ui::NoticeButtons::Ok ? ui::NoticeAnswer::Ok : ui::NoticeAnswer::Cancel;
    // An answer of another kind stays at the front: with a file answer queued first, a message box
    // fails and the file dialog after it still gets its path.
    if (m_script.empty() || !std::holds_alternative<ui::NoticeAnswer>(m_script.front())) {
        ADD_FAILURE() << "unexpected message box \"" << notice.title.toStdString()
                      << "\": " << notice.text.toStdString();
        return fallback;
    }
    const ui::NoticeAnswer answer = std::get<ui::NoticeAnswer>(m_script.front());
    m_script.pop_front();
    // The answer has already been taken off the queue here, so a misfit is used up and does not
    // fail the next box as well.
    if (!offers(notice.buttons, answer)) {
        ADD_FAILURE() << "scripted answer " << answerName(answer)
                      << " is not a button of the message box \"" << notice.title.toStdString()
                      << "\"";
        return fallback;
    }
    return answer;
}

std::optional<QString> ScriptedSeam::inputBox(const QString& prompt, const QString& title,
                                              const QString& defaultText) {
    m_prompts << prompt;
    if (m_script.empty() || !std::holds_alternative<InputAnswer>(m_script.front())) {
        ADD_FAILURE() << "unexpected input box \"" << title.toStdString()
                      << "\": " << prompt.toStdString();
        return std::nullopt;
    }
    const InputAnswer answer = std::get<InputAnswer>(m_script.front());
    m_script.pop_front();
    if (answer.cancelled)
        return std::nullopt;
    return answer.text;
}

std::optional<QString> ScriptedSeam::openFileName(const QString& title, const QString& filter) {
    m_fileDialogs << title;
    if (m_script.empty() || !std::holds_alternative<FileAnswer>(m_script.front())) {
        ADD_FAILURE() << "unexpected file dialog \"" << title.toStdString() << "\" ("
                      << filter.toStdString() << ")";
        return std::nullopt;
    }
    const FileAnswer answer = std::get<FileAnswer>(m_script.front());
    m_script.pop_front();
    if (answer.cancelled)
        return std::nullopt;
    return answer.path;
}

bool ScriptedSeam::printText(const QString& text, ui::PageOrientation orientation) {
    // A refused job leaves before anything is recorded, which keeps the three print lists equally
    // long.
    if (!m_printerReady)
        return false;
    m_printed << text;
    // A text has no recorded pages, but its empty entry keeps the index in step: after a text and
    // a report, printedPages()[1] belongs to the report.
    m_printedPages.emplace_back();
    m_orientations.push_back(orientation);
    return true;
}

bool ScriptedSeam::printReport(const ui::Report& report, ui::PageOrientation orientation) {
    if (!m_printerReady)
        return false;
    m_printed << report.plainText();
    m_printedPages.push_back(
        recordReportPages(report, orientation == ui::PageOrientation::Landscape));
    m_orientations.push_back(orientation);
    return true;
}

bool ScriptedSeam::printPage(const QPicture& page, ui::PageOrientation orientation) {
    if (!m_printerReady)
        return false;
    // The page is replayed once, and both the joined text and the page entry come from that
    // recording. The texts have to be collected before the recording is moved from below.
    RecordedPage recorded = recordPicturePage(page, orientation == ui::PageOrientation::Landscape);
    QStringList texts;
    for (const RecordedPage::Text& text : recorded.texts)
        texts << text.text;
    m_printed << texts.join(QLatin1Char('\n'));
    m_printedPages.push_back({std::move(recorded)});
    m_orientations.push_back(orientation);
    return true;
}

bool ScriptedSeam::openUrl(const QUrl& url) {
    m_openedUrls << url.toString();
    return true;
}

} // namespace vantor::test
