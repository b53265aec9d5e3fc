#pragma once

#include "ui/Window.h"

#include <memory>

namespace Ui {
class CsomagolasFormX;
} // namespace Ui

namespace vantor::articles {

// "Csomagolás hozzárendelése": the packaging materials (articles with CsomagolóAnyag) in a grid
// and the pieces per package (at most three digits). "OK" gives every article whose number
// equals PickedArticleNumber the chosen material's Azonosító (CSKID) and CSK code (CSKKod) and
// the pieces (DarabszámCsomagban), in one statement. The window opens on the material and the
// pieces that the article already has.
class CsomagolasFormX : public ui::Window {
    Q_OBJECT
public:
    CsomagolasFormX();
    ~CsomagolasFormX() override;

    // OK: checks and the assignment; closes after a stored change.
    void okCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void exitCommand() override;

private:
    void showPresentPackaging();

    std::unique_ptr<Ui::CsomagolasFormX> m_ui;
};

} // namespace vantor::articles
