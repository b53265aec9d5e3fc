#pragma once

#include "recordset/Status.h"
#include "ui/Window.h"

#include <QString>

namespace vantor {
class Database;
}

namespace vantor::articles {

// The shape that the product-fee and the net-price windows share: the key that the article
// master prepared in ArticleModifyKey, how many articles it selects, the present value from
// PickedArticleNetPrice, and a box for the new value (digits and comma). "OK" asks a Yes/No
// question and stores the value into every article of the key in one statement; an empty key,
// a key without articles or a box without a number stores nothing. Both layouts name their
// widgets alike: Label2 (key), Label4 (count), Label6 (present value), Text1, Command1 (OK),
// Command2 (Mégse).
class ArticleValueChangeForm : public ui::Window {
    Q_OBJECT
public:
    // OK: checks, the question, the change; closes after a stored change.
    void okCommand();
    // The number of articles the key selects, as the window shows it (-1: unreadable).
    long long selectedCount() const { return m_count; }

protected:
    // The field of Cikkszám that the key is compared with.
    virtual QString keyField() const = 0;
    // The refusal for an empty key, and for a key that selects no article.
    virtual QString emptyKeyText() const = 0;
    virtual QString noArticleText() const = 0;
    // What the box must hold, told when it holds no number.
    virtual QString missingValueText() const = 0;
    // The question before the change.
    virtual QString questionText(long long count, const QString& key, double value) const = 0;
    // The field the new value goes into, and its box as a refusal names it ("a nettó egységár").
    virtual QString valueField() const = 0;
    virtual QString valueName() const = 0;
    // Why the change would work out a value that the article window could not show; empty
    // when it would not.
    virtual QString derivedRefusal(Database& database, const QString& key, double value) const;
    // Stores the new value into every article of the key.
    virtual Status change(Database& database, const QString& key, double value,
                          int* changed) const = 0;

    void onLoad() override;
    void exitCommand() override;

private:
    long long countSelected(Database* database);

    QString m_key;
    long long m_count = 0;
};

} // namespace vantor::articles
