#pragma once

#include "LookAlikeMaster.h"

#include <memory>

namespace Ui {
class MunkakFormX;
class AlkatreszekFormX;
} // namespace Ui

namespace vantor::workshop {

// The jobs master: the workshop's standard job descriptions (SzervizModulMunkak), keyed by
// MunkaKód; "Vissza" hands the chosen description to the workshop module.
class MunkakFormX : public LookAlikeMaster {
    Q_OBJECT
public:
    MunkakFormX();
    ~MunkakFormX() override;

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;

private:
    std::unique_ptr<Ui::MunkakFormX> m_ui;
};

// The own-parts master: every part line of every vehicle and event (SzervizModulAlkatreszek),
// searched by article number; "Vissza" hands the part's name back. No window opens it.
class AlkatreszekFormX : public LookAlikeMaster {
    Q_OBJECT
public:
    AlkatreszekFormX();
    ~AlkatreszekFormX() override;

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;

private:
    std::unique_ptr<Ui::AlkatreszekFormX> m_ui;
};

} // namespace vantor::workshop
