#pragma once

#include "PageRecorder.h"

#include "ui/Seam.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace vantor::test {

// The seam of the tests: answers dialogs from a script and records what the program showed.
// It installs itself as the current seam for its lifetime. A dialog with no scripted answer,
// an answer the dialog has no button for, or answers left over at the end fail the test.
class ScriptedSeam : public ui::Seam {
public:
    // The answer of one input box: the text typed, or Cancel.
    struct InputAnswer {
        bool cancelled = false;
        QString text;
    };
    // The answer of one file-open dialog: the path chosen, or Cancel.
    struct FileAnswer {
        bool cancelled = false;
        QString path;
    };

    ScriptedSeam();
    ~ScriptedSeam() override;
    ScriptedSeam(const ScriptedSeam&) = delete;
    ScriptedSeam& operator=(const ScriptedSeam&) = delete;

    // Queues the answer of the next message box.
    ScriptedSeam& answer(ui::NoticeAnswer answer);
    // Runs at every message box before it is answered, to look at the windows behind it.
    void onNotice(std::function<void(const ui::Notice&)> look) { m_onNotice = std::move(look); }
    // Queues the answer of the next input box.
    ScriptedSeam& answerInput(std::optional<QString> text);
    // Queues the answer of the next file-open dialog: the path chosen, or Cancel.
    ScriptedSeam& answerFile(std::optional<QString> path);
    // Whether the default printer accepts jobs (true at start).
    void setPrinterReady(bool ready) { m_printerReady = ready; }

    const std::vector<ui::Notice>& notices() const { return m_notices; }
    // The titles of the notices shown so far, in order.
    QStringList noticeTitles() const;
    const QStringList& prompts() const { return m_prompts; }
    // The titles of the file-open dialogs shown so far, in order.
    const QStringList& fileDialogs() const { return m_fileDialogs; }
    int beeps() const { return m_beeps; }
    bool busyPointer() const { return m_busy; }
    // Every printed text, report (as plain text) and page (the texts it drew, one a line, in
    // the order drawn), in order: one entry a print job.
    const QStringList& printed() const { return m_printed; }
    // The pages each print job of printed() drew, as printed on A4 (none for a text).
    const std::vector<std::vector<RecordedPage>>& printedPages() const { return m_printedPages; }
    // The orientation each printout of printed() asked for, in the same order.
    const std::vector<ui::PageOrientation>& printOrientations() const { return m_orientations; }
    const QStringList& openedUrls() const { return m_openedUrls; }
    int pendingAnswers() const { return static_cast<int>(m_script.size()); }

    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    std::optional<QString> openFileName(const QString& title, const QString& filter) override;
    void beep() override { ++m_beeps; }
    void setBusyPointer(bool busy) override { m_busy = busy; }
    bool printText(const QString& text, ui::PageOrientation orientation) override;
    bool printReport(const ui::Report& report, ui::PageOrientation orientation) override;
    bool printPage(const QPicture& page, ui::PageOrientation orientation) override;
    bool openUrl(const QUrl& url) override;
    QString helpRoot() const override { return m_helpRoot; }
    void setHelpRoot(const QString& root) { m_helpRoot = root; }

protected:
    ui::NoticeAnswer presentNotice(const ui::Notice& notice) override;

private:
    std::deque<std::variant<ui::NoticeAnswer, InputAnswer, FileAnswer>> m_script;
    std::vector<ui::Notice> m_notices;
    QStringList m_prompts;
    QStringList m_fileDialogs;
    QStringList m_printed;
    std::vector<std::vector<RecordedPage>> m_printedPages;
    std::vector<ui::PageOrientation> m_orientations;
    QStringList m_openedUrls;
    QString m_helpRoot;
    int m_beeps = 0;
    bool m_busy = false;
    bool m_printerReady = true;
    ui::Seam* m_previous = nullptr;
    std::function<void(const ui::Notice&)> m_onNotice;
};

// A readable name of an answer, for failure messages.
const char* answerName(ui::NoticeAnswer answer);

} // namespace vantor::test
