#pragma once

#include "ui/Window.h"

#include <memory>

namespace Ui {
class VevoArlistaFormX;
} // namespace Ui

namespace vantor::articles {

// "Nettó egységárak listája": the articles whose number equals PriceListArticleNumber, one
// line per customer (ordered by customer), read only, with the row of PriceListCustomer
// current. The caption names the article number.
class VevoArlistaFormX : public ui::Window {
    Q_OBJECT
public:
    VevoArlistaFormX();
    ~VevoArlistaFormX() override;

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void exitCommand() override;

private:
    std::unique_ptr<Ui::VevoArlistaFormX> m_ui;
};

} // namespace vantor::articles
