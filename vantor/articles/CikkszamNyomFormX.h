#pragma once

#include "ui/PrintPageWindow.h"

#include <array>
#include <functional>
#include <memory>

namespace Ui {
class CikkszamNyomFormX;
} // namespace Ui

namespace vantor {
class Recordset;
}

namespace vantor::articles {

// The record-card page of the article master: one article a page, its 33 texts in the labels
// Label3 to Label35, with "Tovább", "Nyomtat" and "Mégse".
class CikkszamNyomFormX : public ui::PrintPageWindow {
    Q_OBJECT
public:
    explicit CikkszamNyomFormX(QWidget* parent = nullptr);
    ~CikkszamNyomFormX() override;

    // Puts the texts of recordCardTexts() into Label3 to Label35.
    void fillCard(const std::array<QString, 33>& texts);

private:
    std::unique_ptr<Ui::CikkszamNyomFormX> m_ui;
};

// The card walk of both record-card prints, on the list's current article onwards: sets
// PrintCancelled to 0, stands on the last article when the list is past its end, and shows
// one card page for each article up to the last one. "Mégse" ends the walk with the article
// of that card current. `makePage` builds each page (tests give their own). Returns the
// number of cards shown; a move that fails is shown and ends the walk.
int printRecordCards(Recordset& list,
                     const std::function<std::unique_ptr<CikkszamNyomFormX>()>& makePage = {});

} // namespace vantor::articles
