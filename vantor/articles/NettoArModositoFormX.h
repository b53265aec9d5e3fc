#pragma once

#include "ArticleValueChangeForm.h"

#include <memory>

namespace Ui {
class NettoArModositoFormX;
} // namespace Ui

namespace vantor::articles {

// "Nettó egységár módosítás cikkszámonként": the net unit price (NETTO) of every article of the
// article number in ArticleModifyKey, with the gross price kept in step where VAT is above 0.
class NettoArModositoFormX : public ArticleValueChangeForm {
    Q_OBJECT
public:
    NettoArModositoFormX();
    ~NettoArModositoFormX() override;

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    QString keyField() const override;
    QString emptyKeyText() const override;
    QString noArticleText() const override;
    QString missingValueText() const override;
    QString questionText(long long count, const QString& key, double value) const override;
    QString valueField() const override;
    QString valueName() const override;
    QString derivedRefusal(Database& database, const QString& key, double value) const override;
    Status change(Database& database, const QString& key, double value,
                  int* changed) const override;

private:
    std::unique_ptr<Ui::NettoArModositoFormX> m_ui;
};

} // namespace vantor::articles
