#pragma once

#include "ArticleFilters.h"

#include "recordset/Status.h"
#include "routines/HeaderClickSort.h"
#include "ui/Window.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QLineEdit;

namespace Ui {
class CikkszamFormX;
} // namespace Ui

namespace vantor {
class DataSource;
class Recordset;
} // namespace vantor

namespace vantor::articles {

// The article master "cikkszamform": the articles of betarol.mdb in a grid with the current
// article's fields in bound boxes below it; saving with price derivation, new and duplicated
// articles, the customer pick, filters and searches, the tariff lookup, deletion and fault
// marks, VAT and packaging-code rewrites, printing, the outside windows, and the hand-over of
// an article to the workshop.
class CikkszamFormX : public ui::Window {
    Q_OBJECT
public:
    CikkszamFormX();
    ~CikkszamFormX() override;

    // The article list's record source when the window loads (every article by name).
    static const QString kAllArticles;

    // "&OK-Mentés" and OKE: derives the prices, checks the required fields and stores the
    // edited article, staying on it.
    void saveArticle();
    // "Új cikkszám" and Command2: stores an empty article with the defaults in its boxes and
    // makes it current. True when the new article is stored and current.
    bool newArticle();
    // "Rekord duplázás" and Command3: copies the current article through CikkszámIdeigl.
    void duplicateArticle();
    // Command6: the article number into the name box.
    void nameFromNumber();
    // "&Választ-Átad" and Command8: hands the boxes' article over and runs the exit command.
    void handOver();
    // "&Segédlet": the help window on the topic "CikkszamFormX".
    void helpCommand();
    // "V&onalkódos bevitel": the focus into the barcode box.
    void barcodeEntry();
    // A pick in the customer combo: the article's customer name and id.
    void customerChosen();
    // Leaving Text11 / Text49: the net price (organising fee) worked back from the gross.
    void netFromGross();
    void organisingNetFromGross();

    // The article list's data source (valid while the window is loaded).
    DataSource& articles() const;
    // The article list's open set, or nullptr.
    Recordset* articleSet() const;
    // Whether the article list holds a row (an unreadable list holds none).
    bool hasArticles() const;
    Ui::CikkszamFormX& ui() const { return *m_ui; }

    // Filters, searches and tariff lookup
    // "&Frissít (szűrés ki)" and Command1: every article by name, the menu filters' marks off.
    void Frissit();
    // Enables or disables the edit boxes, buttons and menus of the article from ArticleReadOnly.
    void ApplyReadOnlySwitch();
    // The menu filter that carries the check mark, if any; ArticleFilterValue counts only then.
    std::optional<MenuFilter> activeMenuFilter() const;
    // The value the last menu filter took from its article; kept from one opening to the next.
    QString ArticleFilterValue;
    // 1 after a quick filter found no article, 0 after one that found articles.
    int16_t ArticleReadOnly = 0;

private:
    Status showArticles(const QString& recordSource);
    void setMenuMarks(const QAction* marked);
    void runMenuFilter(QAction* item, MenuFilter filter);
    // "Szűrés kikapcsolása": every article, the marks kept.
    void filterOff();
    void flagFilter(const QString& entry);
    void quickFind(QLineEdit* box, const QString& field, const QString& text);
    void quickFilter(QLineEdit* box, QuickFilter filter, const QString& text);
    void sortByHeader(int column);
    void tariffSearch();
    void tariffPick();
    // Entering Text6 on an empty list: a first article; false when it could not be stored.
    bool tariffBoxEntered();
    void newTariffNumber();
    // Adds and stores an empty article when the list has none; the messages name the caller.
    bool addFirstArticle(const QString& addTitle, const QString& storeText,
                         const QString& storeTitle);
    // Kept for the whole run: the sort's click count.
    HeaderClickSort m_articleSort{true};
    QActionGroup* m_readOnlyActions = nullptr;
    bool m_emptyingQuickBoxes = false;

public:
    // Deletion, VAT, printing and outside windows
    // "Törlés" and Command4: deletes the current article for good.
    void deleteArticle();
    // "Hibára jelölés": sets the current article's fault mark, or clears it.
    void toggleFault();
    // "ÁFA % globális módosítása (27%-ra)": 25 % VAT becomes 27 %, gross prices anew.
    void rewriteVat();
    // "CSK kód helyettesítése KT kóddal": the listed articles' KT codes into their CSK codes.
    void moveKtToCsk();
    // "Minden adat": record cards from the current article to the end of the list.
    void printAllCards();
    // "Azonosítótól -ig": record cards for a range of Azonosító numbers.
    void printCardRange();
    // "Megnevezés, mennyiség, ár": the price list of the checked menu filter, or of every article.
    void printPriceList();
    // "&Műveletek": the calculator; a positive result becomes the purchase price.
    void calculatorCommand();
    // Command7: the customer's net unit price list of the article.
    void customerPriceList();
    // "Csomagolás hozzárendelése": the packaging window for an article with the packaging tick.
    void packagingCommand();
    // "Környezetvédelmi termékdíj módosítása" and "Nettó egységár módosítás cikkszámonként":
    // the change window, then the save.
    void productFeeChange();
    void netPriceChange();
    // "MS Excel adatimport" and "Pénznem globális módosítása": their windows.
    void excelImport();
    void currencyChange();
    // "Termékdíjtétel devizára váltása": not built yet, says so.
    void productFeeCurrency();

private:
    // Shows a window outside the article master modally; when it cannot be shown, says so
    // naming it and returns false. False also when this window was closed meanwhile.
    bool callOutside(const QString& className);
    // The change windows' common steps: the typing stored, the article's key and price handed
    // over as stored, the window, the article read again, and the save.
    void changeWindowThenSave(const QString& className, const QString& keyField,
                              const QString& priceField);
    // The data source of the audit rows, opened on first use.
    DataSource& auditRows();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onCreate() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectCoreCommands();
    // Wires the filter, search and tariff commands (CikkszamFormXFilters.cpp).
    void connectFilterCommands();
    // Wires the deletion, VAT, print and outside-window commands (CikkszamFormXOps.cpp).
    void connectOperationCommands();
    // Stores what the boxes hold for the current article before a command goes on; false,
    // the user told why with the layer's text, when it cannot be stored (the typing stays),
    // also when the article it was typed for is gone.
    bool storeTyping();
    // Whether another user deleted the current article meanwhile; if so, says that nothing
    // was stored.
    bool currentArticleGone();
    // Holds a new, stored article for its maker (the row's edit begins and locks it).
    void holdNewArticle();
    // The save; with keepNet the net price is not derived from the purchase price (a net
    // price just stored by the net-price change stands).
    void save(bool keepNet);
    // The start-up check of the article table; false when it closed the window or ended the
    // program.
    bool checkArticleTable();
    void fillCustomerCombo();
    void refreshArticleGrid();
    // The first-row rule of Text1, Text2 and Text3; false when the row could not be made.
    bool firstRowRule(QLineEdit* box);
    // The rule of Text4 and Text5: a new article first when the list is empty.
    void newArticleWhenEmpty();
    // The support number's parenthesis for error titles: " (Tel.: …)", empty without one.
    static QString supportSuffix();
    void boxEntered(QLineEdit* box);
    void boxLeft(QLineEdit* box);

    std::unique_ptr<Ui::CikkszamFormX> m_ui;
    QByteArray m_remembered;
};

} // namespace vantor::articles
