#pragma once

#include "ui/Seam.h"

#include <QDialog>
#include <QPicture>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QAbstractButton;
class QLabel;

namespace vantor::ui {

// A window laid out as one printed page: labels at fixed places that its caller fills, and
// the buttons "Tovább" (close; the caller fills the next page), "Nyomtat" (print this page
// and stay open) and "Mégse" (set PrintCancelled to 1 and close). A page is opened afresh
// for every sheet: constructing it is its load, which sets PrintCancelled to 0 and the arrow
// pointer. A derived page builds its layout (its .ui file) and then calls bindButtons().
// A page opens centred on the screen, above the window that was active.
class PrintPageWindow : public QDialog {
    Q_OBJECT

public:
    explicit PrintPageWindow(QWidget* parent = nullptr);
    ~PrintPageWindow() override;

    PageOrientation orientation() const { return m_orientation; }
    // The orientation the page prints in; portrait unless the page says otherwise.
    void setOrientation(PageOrientation orientation) { m_orientation = orientation; }
    // The icon of the printer-not-ready notice; none unless the page says otherwise.
    void setPrinterNoticeIcon(NoticeIcon icon) { m_noticeIcon = icon; }

    // The page's label of that object name, or nullptr.
    QLabel* label(const QString& name) const;
    // Sets a label's text and sizes the label to it, so a long text is never cut; a value typed
    // over several lines shows on one, each line break or tab a blank. False when the page has
    // no such label.
    bool setLabelText(const QString& name, const QString& text);
    // A label's text, whole also when the page shows it cut; the empty text for a missing
    // label.
    QString labelText(const QString& name) const;

    // Sets the arrow pointer and shows the page modally; returns once it has closed. The
    // window that showed it is activated again once its handler has ended.
    void showModal();

    // "Tovább": closes the page; PrintCancelled stays as it is.
    void next();
    // "Nyomtat": prints the page (pagePicture()) on the default printer in the page's
    // orientation; a printer that is not ready gives "A nyomtató nincs készenlétben!". The
    // page stays open either way; returns whether it printed.
    bool print();
    // "Mégse": sets PrintCancelled to 1 and closes the page.
    void cancel();

    // What "Nyomtat" sends to the printer: the whole page as it stands, fitted (fitLabels()),
    // buttons hidden, on white, drawn as a picture that keeps its texts as text and its rules as
    // lines, so that the printer sets them at its own resolution.
    QPicture pagePicture();

    // Keeps every text readable and clear of its neighbours: a label that would run under the
    // next label to its right, come closer to it than two blanks' width, grow down over the
    // next label below it, or reach through a rule or box drawn below it (or, wrapping in a box
    // of its own, not fit that box) is set in a smaller type, down to 7 points, and where that
    // is not enough wrapped within the room it has down to the next label, rule or box; a text
    // that does not fit even then shows the lines that fit, the last one ending in "…" (the
    // label's text as labelText() gives it stays whole). The texts of a column (addColumn())
    // share one type size and one height of cell. Runs before the page is shown and before it
    // is printed.
    void fitLabels();

    // Marks the labels of one column of a list: fitLabels() sets all their texts in one size.
    void addColumn(const QStringList& labelNames);

protected:
    // Wires the three buttons to next(), print() and cancel(), and fits the built layout
    // (labels marked "autoSize" follow their text).
    void bindButtons(QAbstractButton* next, QAbstractButton* print, QAbstractButton* cancel);
    // The same for the buttons named Command1 ("Tovább"), Command2 ("Nyomtat") and Command3
    // ("Mégse"), as every page lays them out.
    void bindButtons();

private:
    void setButtonsVisible(bool visible);

    std::array<QAbstractButton*, 3> m_buttons{};
    PageOrientation m_orientation = PageOrientation::Portrait;
    NoticeIcon m_noticeIcon = NoticeIcon::None;
    bool m_buttonsShown = true;
    std::vector<std::vector<QLabel*>> m_columns;
};

} // namespace vantor::ui
