#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QPicture;
class QPrinter;
class QRect;
class QUrl;

namespace vantor::ui {

class Report;

enum class NoticeIcon { None, Critical, Question, Exclamation, Information };
enum class NoticeButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class NoticeAnswer { Ok, Cancel, Yes, No };
enum class PageOrientation { Portrait, Landscape };

// One message box as the program asks for it.
struct Notice {
    QString text;
    NoticeIcon icon = NoticeIcon::None;
    NoticeButtons buttons = NoticeButtons::Ok;
    QString title;                             // empty: the program's name
    std::optional<NoticeAnswer> defaultButton; // empty: the first button
};

// Everything that talks to the person or the machine goes through the current seam: message
// boxes, the input box, the beep, the pointer, the printer, web pages and the help folder. The
// program installs the real one; tests install a scripted double.
class Seam {
public:
    virtual ~Seam() = default;

    // The seam in force; the real one when nothing was installed.
    static Seam& current();
    // Installs a seam (nullptr: back to the real one) and returns the one it replaces.
    static Seam* setCurrent(Seam* seam);

    // Sets the arrow pointer, beeps and shows a modal message box; returns the button chosen
    // (closing the box answers Cancel, or the only button of an OK box).
    NoticeAnswer showNotice(const QString& text, NoticeIcon icon = NoticeIcon::None,
                            NoticeButtons buttons = NoticeButtons::Ok,
                            const QString& title = QString(),
                            std::optional<NoticeAnswer> defaultButton = std::nullopt);
    // As showNotice(), without the beep.
    NoticeAnswer showQuietNotice(const QString& text, NoticeIcon icon, NoticeButtons buttons,
                                 const QString& title);
    // A modal input box; the text typed, or nullopt when the user cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText = QString()) = 0;
    // A modal file-open dialog over the files that match the filter ("Munkafüzet (*.xlsx
    // *.xls)"); the chosen file's path, or nullopt when the user cancelled.
    virtual std::optional<QString> openFileName(const QString& title, const QString& filter) = 0;
    virtual void beep() = 0;
    // The hourglass while busy, the arrow otherwise.
    virtual void setBusyPointer(bool busy) = 0;
    // Prints plain text on the default printer as one document; false when it is not ready.
    virtual bool printText(const QString& text, PageOrientation orientation) = 0;
    // Prints a report on the default printer as one job; false when it is not ready.
    virtual bool printReport(const Report& report, PageOrientation orientation) = 0;
    // Prints one page drawn as a picture (a window laid out as a page) on the default printer
    // at the printer's resolution, its texts as text (paintPicturePage()); false when it is
    // not ready.
    virtual bool printPage(const QPicture& page, PageOrientation orientation) = 0;
    // Opens a web address in the browser; false when nothing could open it.
    virtual bool openUrl(const QUrl& url) = 0;
    // The folder that holds the help files, ending with "/".
    virtual QString helpRoot() const = 0;

protected:
    // Shows the box itself; showNotice() has already set the pointer and beeped (or, quietly,
    // not).
    virtual NoticeAnswer presentNotice(const Notice& notice) = 0;
};

// Paints a page drawn as a picture onto the painter's device, at that device's resolution: at
// the picture's own size from the top-left of `area` (device pixels), made smaller to fit when
// it is larger.
void paintPicturePage(QPainter& painter, const QPicture& page, const QRect& area);
// Prints a page drawn as a picture on the printer as one job (paintPicturePage() on the
// printable area); false when the printer cannot be painted on.
bool printPicturePage(const QPicture& page, QPrinter* printer);

// The seam of the running program: Qt's dialogs, the default printer, the desktop's browser.
// The message box that shows a notice, as wide as its title needs: the title bar shows a
// long title whole above a short text.
std::unique_ptr<QMessageBox> noticeBox(const Notice& notice, QWidget* parent);

class RealSeam : public Seam {
public:
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    std::optional<QString> openFileName(const QString& title, const QString& filter) override;
    void beep() override;
    void setBusyPointer(bool busy) override;
    bool printText(const QString& text, PageOrientation orientation) override;
    bool printReport(const Report& report, PageOrientation orientation) override;
    bool printPage(const QPicture& page, PageOrientation orientation) override;
    bool openUrl(const QUrl& url) override;
    QString helpRoot() const override;

protected:
    NoticeAnswer presentNotice(const Notice& notice) override;

private:
    bool m_busy = false;
};

} // namespace vantor::ui
