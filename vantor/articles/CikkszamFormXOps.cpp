/*
 * Carries out the article window's commands: deleting, marking faults, rewriting VAT and codes,
 * printing, and opening other windows over this one. Apart from deletion and the calculator, the
 * commands call storeTyping before they act, and a false answer ends them, so they work on the
 * article as stored. Values for another window go through programValues() and must be set before
 * callOutside opens it. callOutside answers whether this form can still be used afterwards, and
 * code that goes on to touch controls has to obey it.
 */
#include "CikkszamFormX.h"

#include "ui_CikkszamFormX.h"

#include "ArticleFieldRules.h"
#include "ArticleOperations.h"
#include "ArticlePrices.h"
#include "CikkszamNyomFormX.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "core/Names.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "routines/Failure.h"
#include "ui/BoundControls.h"
#include "ui/BusyPointer.h"
#include "ui/DataControl.h"
#include "ui/PrintBoundReport.h"
#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>

#include <utility>
#include <vector>

namespace vantor::articles {

namespace {

ui::Seam& seam() {
    return ui::Seam::current();
}

const QString kAttention = QStringLiteral("FIGYELEM!");
const QString kIrreversible = QStringLiteral("FIGYELEM! A MŰVELET NEM VONHATÓ VISSZA!");
const QString kIncomplete = QStringLiteral("FIGYELEM! HIÁNYOS ADATKITÖLTÉS!");

// Anything other than an explicit yes counts as a refusal, so a dismissed question starts nothing.
bool askYes(const QString& text, const QString& title) {
    return seam().showNotice(text, ui::NoticeIcon::Question, ui::NoticeButtons::YesNo, title) ==
           ui::NoticeAnswer::Yes;
}

// A field of the current article as the set holds it (Null when it cannot be read).
Value storedField(const Recordset& set, const QString& field) {
    Value value;
    // A failed read returns a fresh Value, whatever the call may have left in the local one.
    if (!set.field(field, &value))
        return Value();
    return value;
}

} // namespace

void CikkszamFormX::connectOperationCommands() {
    Ui::CikkszamFormX& u = *m_ui;
    connect(u.CikkTorlC, &QAction::triggered, this, &CikkszamFormX::deleteArticle);
    connect(u.CikkHibaC, &QAction::triggered, this, &CikkszamFormX::toggleFault);
    connect(u.AFAMod, &QAction::triggered, this, &CikkszamFormX::rewriteVat);
    connect(u.CSHelyettesit, &QAction::triggered, this, &CikkszamFormX::moveKtToCsk);
    connect(u.CikkNyomMindet, &QAction::triggered, this, &CikkszamFormX::printAllCards);
    connect(u.AzNyom, &QAction::triggered, this, &CikkszamFormX::printCardRange);
    connect(u.VevoArak, &QAction::triggered, this, &CikkszamFormX::printPriceList);
    connect(u.CikkFaktor, &QAction::triggered, this, &CikkszamFormX::calculatorCommand);
    connect(u.Command7, &QAbstractButton::clicked, this, &CikkszamFormX::customerPriceList);
    connect(u.CsomagHozza, &QAction::triggered, this, &CikkszamFormX::packagingCommand);
    connect(u.KVTDModosit, &QAction::triggered, this, &CikkszamFormX::productFeeChange);
    connect(u.NettoMod, &QAction::triggered, this, &CikkszamFormX::netPriceChange);
    connect(u.ExcelImport, &QAction::triggered, this, &CikkszamFormX::excelImport);
    connect(u.PenznemMod, &QAction::triggered, this, &CikkszamFormX::currencyChange);
    connect(u.KVTDTetelDev, &QAction::triggered, this, &CikkszamFormX::productFeeCurrency);
}

// The form must have this control, as it is used without a test. The recordset() call is made for
// its effect alone, before the data source is handed out.
DataSource& CikkszamFormX::auditRows() {
    ui::DataControl* control = dataControl(QStringLiteral("Regisztrálás"));
    control->recordset();
    return control->dataSource();
}

void CikkszamFormX::deleteArticle() {
    const DeletionOutcome outcome = deleteCurrentArticle(articles(), auditRows());
    // The only outcome that ends the window. The four sets are closed before the form is unloaded,
    // and the return keeps the grid refresh below from reaching controls that are gone.
    if (outcome == DeletionOutcome::Close) {
        // The first name has accented letters, hence the conversion from UTF-8. A control that is
        // not found is passed over.
        for (const char* name : {"Regisztrálás", "Cikkszam", "Vamtarifaszam", "VevoData"})
            if (ui::DataControl* control = dataControl(QString::fromUtf8(name)))
                control->closeRecordset();
        unload();
        return;
    }
    refreshArticleGrid();
}

// The typing goes in first, so the mark is set on the row as the user sees it; storeTyping may
// refuse, and then the mark stays as it was.
void CikkszamFormX::toggleFault() {
    if (!storeTyping())
        return;
    toggleFaultMark(articleSet(), auditRows());
    refreshArticleGrid();
}

// Asks twice, narrows the list to the articles at 25 to see whether there is anything to change,
// then rewrites. The rewrite gets the whole database and not the narrowed set, which serves only
// for the check. Except for the early returns, the command ends in Frissit, so the full list comes
// back even after a refusal.
void CikkszamFormX::rewriteVat() {
    // Refused before it asks anything when the typing cannot be stored.
    if (!storeTyping())
        return;
    if (!hasArticles()) {
        seam().showNotice(QStringLiteral("Nincs adat!"), ui::NoticeIcon::Information, ui::NoticeButtons::Ok,
                          kAttention);
        m_ui->AFAMod->setEnabled(false);
        return;
    }
    // The second question appears only after a yes to the first, and both are needed.
    const bool asked =
        askYes(QStringLiteral("Készített az adatbázisokról biztonsági mentést?"),
               QStringLiteral("FIGYELEM! Mentse az összes MDB és NLB kiterjesztésű állományt!")) &&
        askYes(QStringLiteral("Biztosan készített az adatokról külső mentést?\r\nKéri a 25% ÁFA átírását 27%-ra?"),
               QStringLiteral("FIGYELEM! Az átírás nem vonható vissza!"));
    if (asked) {
        // Kept so that the source text can be put back if the narrowing is refused.
        const QString shown = m_ui->Cikkszam->recordSource();
        m_ui->Cikkszam->setRecordSource(QStringLiteral("select * from cikkszám where AFA = 25"));
        const Status listed = m_ui->Cikkszam->refresh();
        refreshArticleGrid();
        // A reported status means the user has already seen the reason, so no second message
        // follows. The source text is put back without a refresh, which leaves the rows on screen
        // untouched.
        if (listed.reported()) {
            // The article being edited could not be stored (the user has been told why): nothing
            // is rewritten beside it, and the list stays as it is until it is stored.
            m_ui->Cikkszam->setRecordSource(shown);
            ui::showArrow();
            return;
        }
        if (!hasArticles()) {
            seam().showNotice(QStringLiteral("Nincs adat 25% ÁFA-ra a törzsben!"), ui::NoticeIcon::Exclamation,
                              ui::NoticeButtons::Ok, kAttention);
        } else if (Status s = rewriteVatRates(*articles().database()); !s) {
            // A locked row has its own message through showFailure. For other errors the notice
            // adds that no rate was changed and quotes the error text.
            if (s.number() == ErrRowLocked)
                showFailure(s);
            else
                seam().showNotice(
                    QStringLiteral(
                        "Az ÁFA % átírása nem sikerült, egyetlen ÁFA kulcs sem változott! (") +
                        s.text() + QLatin1Char(')'),
                    ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok, kAttention);
        }
    }
    Frissit();
    ui::showArrow();
}

// Ends silently on an empty list, and asks its two questions only once the typing is stored, so
// nobody confirms a move that could not start.
void CikkszamFormX::moveKtToCsk() {
    Recordset* set = articleSet();
    if (!set || set->recordCount() == 0)
        return;
    // The move works on the stored codes: the typing goes in first.
    if (!storeTyping())
        return;
    if (!askYes(QStringLiteral("A KT kódokat törölve azok értékeit áthelyezi a CSK kód mezőbe?\r\n"
                               "Készítsen a művelet előtt biztonsági mentést!"),
                kIrreversible) ||
        !askYes(QStringLiteral("Biztosan áthelyezhetők?"), kIrreversible))
        return;
    Status status;
    {
        // The inner block ends the busy pointer before the failure notice can appear; otherwise
        // the user would answer it under a busy pointer.
        ui::BusyPointer busy;
        status = moveKtCodesToCsk(*set);
    }
    // Refreshed after a failure too, so the grid shows what is really stored.
    refreshArticleGrid();
    if (!status)
        seam().showNotice(QStringLiteral("A KT kódok áthelyezése nem sikerült, egyetlen kód sem került át! (") +
                              status.text() + QLatin1Char(')'),
                          ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok, kAttention);
}

// Prints whatever the article list holds at the moment, which is how printCardRange uses it:
// narrowing the list first is enough to limit the cards.
void CikkszamFormX::printAllCards() {
    // The cards show the articles as stored: the typing is stored first.
    if (!storeTyping())
        return;
    Recordset* set = articleSet();
    if (!set || set->recordCount() == 0) {
        ui::showArrow();
        return;
    }
    printRecordCards(*set);
    refreshArticleGrid();
}

// For the bounds 10 and 20 the list itself is switched to rangeRecordSource(10, 20), and
// printAllCards then prints that list. The list stays on the range afterwards.
void CikkszamFormX::printCardRange() {
    ui::showArrow();
    if (!storeTyping())
        return;
    const auto start = rangeBound(seam().inputBox(QStringLiteral("Kérem a nyomtatás KEZDŐ sorszámazonosítóját:"),
                                                  QStringLiteral("Nyonmtatás sorszám intervallum szerint (-tól)")));
    // A bound that rangeBound does not accept ends the command before the record source is
    // touched, so the list on screen stays.
    if (!start)
        return;
    const auto end = rangeBound(seam().inputBox(QStringLiteral("Kérem a nyomtatás ZÁRÓ sorszámazonosítóját:"),
                                                QStringLiteral("Nyomtatás sorszám intervallum szerint (-ig)")));
    if (!end)
        return;
    m_ui->Cikkszam->setRecordSource(rangeRecordSource(*start, *end));
    const Status status = m_ui->Cikkszam->refresh();
    refreshArticleGrid();
    // Without this exit a failed refresh would go on to print a set that does not match the range.
    if (!status) {
        showFailure(status);
        return;
    }
    printAllCards();
}

// Takes over the menu filter of the article list: the marked item and ArticleFilterValue, together
// with today's date, decide both the rows and the title. The report reads through NyomtatData, a
// control of its own, so the article list keeps its rows and position.
void CikkszamFormX::printPriceList() {
    if (!storeTyping())
        return;
    const PriceListSelection selection = priceListSelection(activeMenuFilter(), ArticleFilterValue, todaySerial());
    m_ui->NyomtatData->setRecordSource(selection.recordSource);
    if (Status s = m_ui->NyomtatData->refresh(); !s) {
        showFailure(s);
        return;
    }
    ui::BoundReportOptions options;
    // Headings are matched by field name, so a name changed here must be changed in the headings
    // and be present in the selected source.
    options.columns = {QStringLiteral("megnevezés"), QStringLiteral("MENNYISEG"), QStringLiteral("NETTO")};
    options.headings = ui::reportHeadings(
        {{"megnevezés", "Megnevezés"}, {"MENNYISEG", "Mennyiség"}, {"NETTO", "Nettó egységár"}});
    ui::PrintBoundReport(m_ui->NyomtatData->dataSource(), selection.title, options);
}

// False has two meanings: the window could not be opened, or this form was unloaded or the program
// is ending by the time it closed. In both cases the caller must not go on to its controls.
bool CikkszamFormX::callOutside(const QString& className) {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    // Registration is tested first, so the registry is not asked for a window under a name it does
    // not know.
    if (!registry.isRegistered(className) || !registry.window(className)) {
        seam().showNotice(QStringLiteral("A(z) ") + className + QStringLiteral(" ablak nem nyitható meg!"),
                          ui::NoticeIcon::Critical, ui::NoticeButtons::Ok, kAttention);
        return false;
    }
    openModal(className, ui::CallAttitude::Stay);
    return isLoaded() && !programEnding();
}

// Does not store the typing, because the result only becomes typing itself: it lands in Text12 and
// is stored with the rest of the article later.
void CikkszamFormX::calculatorCommand() {
    ProgramValues& values = programValues();
    values.CallingForm = QStringLiteral("cikkszamform");
    if (!callOutside(QStringLiteral("KalkulatorFormX")))
        return;
    const Value result = NullToZero(Value::real(values.CalculatorResult));
    // Only a positive result is taken over. With 0 or a negative number Text12 keeps its price and
    // the focus does not move.
    if (result.toNumber().value_or(0) > 0) {
        // Written in the regional form; a number the box cannot show never reaches it.
        if (!fitsPriceBox(values.CalculatorResult)) {
            seam().showNotice(purchasePriceRefusal(values.CalculatorResult),
                              ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok, kAttention);
            return;
        }
        ui::changeForUser(m_ui->Cikkszam,
                          [&] { m_ui->Text12->setText(formatNumber(values.CalculatorResult)); });
        m_ui->Text12->setFocus();
    }
}

// Number and customer are taken from the boxes of the current article, and both are required. The
// result of callOutside is not needed, since nothing is done here after the window closes.
void CikkszamFormX::customerPriceList() {
    // The list shows the stored prices of the article: its typing is stored first.
    if (!storeTyping())
        return;
    const QString number = m_ui->Text1->text();
    const QString customer = m_ui->Label21->caption();
    if (number.isEmpty() || customer.isEmpty()) {
        seam().showNotice(QStringLiteral("A cikkszám és a vevő megadása kötelező!"), ui::NoticeIcon::Exclamation,
                          ui::NoticeButtons::Ok, kIncomplete);
        return;
    }
    ProgramValues& values = programValues();
    values.PriceListArticleNumber = number;
    values.PriceListCustomer = customer;
    callOutside(QStringLiteral("VevoArlistaFormX"));
}

void CikkszamFormX::packagingCommand() {
    // The packaging window works on the stored article: its typing is stored first.
    if (!storeTyping())
        return;
    if (m_ui->Text1->text().isEmpty()) {
        seam().showNotice(QStringLiteral("Csomagolás csak cikkszámhoz rendelhető!"), ui::NoticeIcon::Exclamation,
                          ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM! HIÁNYOS ADATKITÖLTÉS (CIKKSZÁM)!"));
        m_ui->Text1->setFocus();
        return;
    }
    // The number is handed over through the shared values, so it has to be there before the window
    // opens.
    programValues().PickedArticleNumber = m_ui->Text1->text();
    // The packaging window opens only for an article ticked in Check4. Otherwise the user is told
    // and led to the box that is missing its tick.
    if (m_ui->Check4->isChecked()) {
        callOutside(QStringLiteral("CsomagolasFormX"));
        return;
    }
    seam().showNotice(QStringLiteral("Nincs jelölve csomagolóanyag a cikkszámhoz!"), ui::NoticeIcon::Exclamation,
                      ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM! HIÁNYOS ADATKITÖLTÉS (pipa)!"));
    m_ui->Check4->setFocus();
}

// The key here is the ARUCSOPORT of the article, while netPriceChange below uses its cikkszám; the
// window thus receives a group rather than a single article number.
void CikkszamFormX::productFeeChange() {
    changeWindowThenSave(QStringLiteral("TermekdijModositoFormX"), QStringLiteral("ARUCSOPORT"),
                         QStringLiteral("TermékdíjTétel"));
}

void CikkszamFormX::netPriceChange() {
    changeWindowThenSave(QStringLiteral("NettoArModositoFormX"), QStringLiteral("cikkszám"),
                         QStringLiteral("NETTO"));
}

// Passes the stored key and value to the change window, shows the article again as that window
// left it, then saves. If callOutside answers false, neither the reading nor the save takes place.
void CikkszamFormX::changeWindowThenSave(const QString& className, const QString& keyField,
                                         const QString& priceField) {
    // The change window works on the stored articles and starts from the stored value: the
    // typing is stored first, without the save's questions; when it cannot be, the user is
    // told why and no window opens.
    if (!storeTyping())
        return;
    Recordset* set = articleSet();
    // The row is remembered by id and not by position, since a position may belong to another
    // article after the requery. -1 means there is no current article, and then key and prices
    // stay Null.
    const long long rowId = set && set->hasCurrentRow() ? set->rowId() : -1;
    const Value key = rowId >= 0 ? storedField(*set, keyField) : Value();
    const Value price = rowId >= 0 ? storedField(*set, priceField) : Value();
    ProgramValues& values = programValues();
    values.ArticleModifyKey = NullToText(key).toDisplayText();
    // Carries the value of whichever field was asked for: a product fee of 12 in TermékdíjTétel
    // also travels in PickedArticleNetPrice. A Null or non-numeric value becomes 0.
    values.PickedArticleNetPrice = NullToZero(price).toNumber().value_or(0);
    // Read as NETTO even when the window changes another field, because the save below must know
    // about the net price in particular.
    const Value netBefore = rowId >= 0 ? storedField(*set, QStringLiteral("NETTO")) : Value();
    if (!callOutside(className))
        return;
    // Asked for again, because the window has been open in between and the earlier pointer should
    // not be relied on.
    set = articleSet();
    bool netChanged = false;
    if (set && rowId >= 0) {
        // The window may have changed this article too: it is read again and shown as stored.
        set->requery();
        if (const int index = set->indexOfRowId(rowId); index >= 0)
            set->moveTo(index);
        refreshArticleGrid();
        // A net price the user has just confirmed in the window is not derived away by the
        // save that follows.
        netChanged = set->hasCurrentRow() && !(storedField(*set, QStringLiteral("NETTO")) == netBefore);
    }
    // If NETTO was 100 before the window and is 120 after it, the save gets true; if it is still
    // 100, or there was no article, it gets false.
    save(netChanged);
}

void CikkszamFormX::excelImport() {
    // The import adds articles beside the one being typed: that typing is stored first.
    if (!storeTyping())
        return;
    // The answer is dropped because no control of this form is used after the window closes.
    callOutside(QStringLiteral("ExcelImportFormX"));
}

void CikkszamFormX::currencyChange() {
    // The change rewrites the stored articles, this one too: its typing is stored first.
    if (!storeTyping())
        return;
    callOutside(QStringLiteral("PenznemModositoFormX"));
}

void CikkszamFormX::productFeeCurrency() {
    // Typing that cannot be stored is told first: the placeholder would hide why.
    if (!storeTyping())
        return;
    seam().showNotice(QStringLiteral("Fejlesztés alatt!"), ui::NoticeIcon::Information, ui::NoticeButtons::Ok,
                      QStringLiteral("Kérem, hívja a fejlesztőket!") + supportSuffix());
}

} // namespace vantor::articles
