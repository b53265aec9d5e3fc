#pragma once

#include "ArticleValueChangeForm.h"

#include <memory>

namespace Ui {
class TermekdijModositoFormX;
} // namespace Ui

namespace vantor::articles {

// "Környezetvédelmi termékdíj módosítása": the product fee rate (TermékdíjTétel) of every
// article of the goods group in ArticleModifyKey.
class TermekdijModositoFormX : public ArticleValueChangeForm {
    Q_OBJECT
public:
    TermekdijModositoFormX();
    ~TermekdijModositoFormX() override;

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
    Status change(Database& database, const QString& key, double value,
                  int* changed) const override;

private:
    std::unique_ptr<Ui::TermekdijModositoFormX> m_ui;
};

} // namespace vantor::articles
