/*
 * Narrows, sorts and searches the article list, and brings a tariff number into the current
 * article. Each list filter ends as a record source text that showArticles puts on the Cikkszam
 * control; the filter commands then ask articleSet() for the resulting rows and deal with an empty
 * list. The marks on the four menu items, together with ArticleFilterValue, remember the menu
 * filter, and activeMenuFilter reads the marks back. The two kinds of quick boxes share
 * m_emptyingQuickBoxes, so that emptying one box by program starts no second search.
 * connectFilterCommands has to run before ApplyReadOnlySwitch works on a loaded form, because it
 * creates the action group that the switch uses.
 */
#include "CikkszamFormX.h"
#include "ui_CikkszamFormX.h"

#include "ArticleFilters.h"

#include "core/Funcs.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "routines/RecordSearch.h"
#include "ui/BoundControls.h"
#include "ui/BusyPointer.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/InputRules.h"
#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>

#include <functional>

namespace vantor::articles {

namespace {

// The window that creates a tariff number; it lies outside this program's own windows.
const QString kNewTariffWindow = QStringLiteral("NewTariffNumberForm");
// Serves both as the field of the prompted search and as the column in the like criteria, so the
// two look in the same place.
const QString kTariffNumberField = QStringLiteral("vámtarifaszám");
const QString kEmptyTariffTable = QStringLiteral("A saját tarifatörzs feltöltése kötelező!");
const QString kEmptyTariffTitle = QStringLiteral("FIGYELEM! TÖRZSADAT HIBA!");
// The description is read by its position in the tariff row, just as the number is read from
// position 0; a change in the column order of the tariff set has to be followed here.
constexpr int kTariffDescriptionPosition = 24;

ui::Seam& seam() {
    return ui::Seam::current();
}

// A missing set counts as an empty one, so callers need no null test of their own before using the
// set in the true branch.
bool hasRows(const Recordset* set) {
    return set && set->recordCount() > 0;
}

// "[vámtarifaszám] like "text"": the text as one literal, without a wildcard added.
QString tariffLikeCriteria(const QString& text) {
    // A quote inside the text would end the literal early, so it is doubled: 39"1 gives
    // [vámtarifaszám] like "39""1". Wildcard characters that are already in the text are passed on
    // unchanged.
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('[') + kTariffNumberField + QStringLiteral("] like \"") + doubled +
           QLatin1Char('"');
}

// Runs a check when a box gets the focus from the user; the check may keep the box from
// being entered (its colour stays as it was).
class EntryCheck : public QObject {
public:
    // The box is the parent of the filter, so Qt deletes the filter with it and the bare new in
    // connectFilterCommands needs no owner.
    EntryCheck(QWidget* box, std::function<bool()> check)
        : QObject(box), m_check(std::move(check)) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn)
            return QObject::eventFilter(watched, event);
        // The cast holds only because events of other types have already left above.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back to the window or closing a popup also gives the box the focus, but nobody
        // has entered it then. Without this exit, closing a notice shown by the check itself could
        // run the check again.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // The sense is turned round: a check that answers true lets the event through, while false
        // makes the filter swallow it and the box never handles its FocusIn.
        return !m_check();
    }

private:
    std::function<bool()> m_check;
};

} // namespace

// Menu items and the combo box report only what the user does, but textChanged also fires when the
// program sets a text. That is why the quick boxes need the m_emptyingQuickBoxes guard and the
// menu filters do not.
void CikkszamFormX::connectFilterCommands() {
    Ui::CikkszamFormX& u = ui();

    const std::pair<QAction*, MenuFilter> menuFilters[] = {
        {u.CikkSzur, MenuFilter::ArticleNumber},
        {u.MegnevSzur, MenuFilter::Name},
        {u.VTSZSzur, MenuFilter::TariffNumber},
        {u.VevoSzur, MenuFilter::Customer},
    };
    for (const auto& [item, filter] : menuFilters) {
        // A checkable item has already flipped its mark when triggered arrives, so runMenuFilter
        // sets the marks itself instead of relying on the flip.
        item->setCheckable(true);
        item->setChecked(false);
        connect(item, &QAction::triggered, this,
                [this, item, filter] { runMenuFilter(item, filter); });
    }
    connect(u.SzuresKikapcs, &QAction::triggered, this, &CikkszamFormX::filterOff);
    connect(u.Frissit, &QAction::triggered, this, &CikkszamFormX::Frissit);
    connect(u.Command1, &QAbstractButton::clicked, this, &CikkszamFormX::Frissit);
    // The activated signal also comes when the entry already shown is picked again, so a flag
    // filter can be repeated on changed data.
    connect(u.Combo2, &QComboBox::activated, this,
            [this](int index) { flagFilter(ui().Combo2->itemText(index)); });

    // These boxes move to a matching row inside the present list; the boxes in the next table
    // replace the list itself.
    const std::pair<QLineEdit*, QString> finds[] = {
        {u.Text32, QStringLiteral("cikkszám")},
        {u.Text33, QStringLiteral("megnevezés")},
        {u.Text34, QStringLiteral("ARUKOD")},
    };
    for (const auto& [box, field] : finds)
        connect(box, &QLineEdit::textChanged, this,
                [this, box, field](const QString& text) { quickFind(box, field, text); });

    const std::pair<QLineEdit*, QuickFilter> filters[] = {
        {u.Text53, QuickFilter::Name},
        {u.Text54, QuickFilter::ArticleNumber},
        {u.Text55, QuickFilter::ServiceNumber},
        {u.Text56, QuickFilter::Customer},
    };
    for (const auto& [box, filter] : filters)
        connect(box, &QLineEdit::textChanged, this,
                [this, box, filter](const QString& text) { quickFilter(box, filter, text); });

    connect(u.DBGrid1, &ui::DataGrid::headerClicked, this, &CikkszamFormX::sortByHeader);
    connect(u.DBGrid1, &QAbstractItemView::clicked, this, [] { ui::showArrow(); });
    for (QWidget* grid : {static_cast<QWidget*>(u.DBGrid1), static_cast<QWidget*>(u.DBGrid2)})
        ui::installInputRules(grid, ui::InputRuleSet{});

    connect(u.Command5, &QAbstractButton::clicked, this, &CikkszamFormX::tariffSearch);
    connect(u.DBGrid2, &QAbstractItemView::doubleClicked, this, &CikkszamFormX::tariffPick);
    // Installed after the entry rules, so that it runs before them.
    new EntryCheck(u.Text6, [this] { return tariffBoxEntered(); });
    connect(u.UjVamC, &QAction::triggered, this, &CikkszamFormX::newTariffNumber);

    // The menus of the read-only list in one group: disabling it makes every item and its
    // shortcut unreachable, and enabling it again leaves the items that other commands
    // disabled as they were.
    m_readOnlyActions = new QActionGroup(form());
    // Without this policy a checkable item in the group would uncheck the others, as a group is
    // exclusive by default.
    m_readOnlyActions->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    // A std::function, because the lambda calls itself for submenus. Capturing by reference is
    // enough, as it is used only while this method runs.
    std::function<void(QMenu*)> addMenu = [&](QMenu* menu) {
        // The menu's own entry joins the group as well, so the whole menu greys out and not just
        // its items.
        m_readOnlyActions->addAction(menu->menuAction());
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            if (action->menu())
                addMenu(action->menu());
            else
                m_readOnlyActions->addAction(action);
        }
    };
    addMenu(u.UjAdatC);
    addMenu(u.CikkNyomtat);
    for (QAction* item : {u.CikkFaktor, u.Vonalkod, u.KiValaszt, u.OKMent})
        m_readOnlyActions->addAction(item);
}

// The grid is refreshed whatever the control answers, so it shows what the control now holds. The
// status goes back to the caller; filterOff, flagFilter and quickFilter judge the outcome by the
// row count instead.
Status CikkszamFormX::showArticles(const QString& recordSource) {
    ui().Cikkszam->setRecordSource(recordSource);
    const Status status = ui().Cikkszam->refresh();
    ui().DBGrid1->refresh();
    return status;
}

// At most one item stays marked, and nullptr clears all four because no item equals it. setChecked
// does not emit triggered, so no filter is started from here.
void CikkszamFormX::setMenuMarks(const QAction* marked) {
    for (QAction* item : {ui().CikkSzur, ui().MegnevSzur, ui().VTSZSzur, ui().VevoSzur})
        item->setChecked(item == marked);
}

// Filters by the value that the current row has in the chosen field. That value must be read
// before showArticles, which replaces the rows it comes from.
void CikkszamFormX::runMenuFilter(QAction* item, MenuFilter filter) {
    Recordset* set = articleSet();
    if (!hasRows(set)) {
        // The trigger toggled the mark; an empty list leaves the marks as they were.
        item->setChecked(!item->isChecked());
        return;
    }
    // Clicking the item that is already marked has just switched its mark off; this puts it back
    // on, so the filter is renewed from the current row and not dropped.
    setMenuMarks(item);
    // With no current row the value stays Null, and NullToText turns it into a text before the
    // source is built.
    Value value;
    if (set->hasCurrentRow())
        set->field(menuFilterField(filter), &value);
    ArticleFilterValue = NullToText(value).toDisplayText();
    showArticles(menuFilterSource(filter, ArticleFilterValue));
}

// The marks are the only record of which menu filter was chosen, and setMenuMarks keeps them to
// one, so the order of the tests does not matter. An unloaded form has no marks to read and
// answers with no filter.
std::optional<MenuFilter> CikkszamFormX::activeMenuFilter() const {
    if (!isLoaded())
        return std::nullopt;
    if (ui().CikkSzur->isChecked())
        return MenuFilter::ArticleNumber;
    if (ui().MegnevSzur->isChecked())
        return MenuFilter::Name;
    if (ui().VTSZSzur->isChecked())
        return MenuFilter::TariffNumber;
    if (ui().VevoSzur->isChecked())
        return MenuFilter::Customer;
    return std::nullopt;
}

// Clears the marks before listing everything. ArticleFilterValue keeps its last text, which means
// nothing once activeMenuFilter reports no filter.
void CikkszamFormX::Frissit() {
    setMenuMarks(nullptr);
    showArticles(allArticlesSource());
}

void CikkszamFormX::filterOff() {
    ui::BusyPointer busy;
    showArticles(allArticlesSource());
    Recordset* set = articleSet();
    if (!hasRows(set)) {
        seam().beep();
        return;
    }
    set->moveLast();
    set->moveFirst();
}

// An entry without a source is either the first one of the list, which stands for all articles, or
// a text that is not a flag filter, which is ignored and leaves the list alone.
void CikkszamFormX::flagFilter(const QString& entry) {
    const std::optional<QString> source = flagFilterSource(entry);
    if (!source) {
        if (entry == flagFilterEntries().front())
            Frissit();
        return;
    }
    showArticles(*source);
    // Asked for after showArticles, so that the rows counted are those of the new source.
    Recordset* set = articleSet();
    if (!hasRows(set)) {
        seam().showNotice(flagFilterEmptyText(entry), ui::NoticeIcon::Exclamation,
                          ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM!"));
        // The user reads the notice first and then gets the full list back, so an empty flag
        // filter does not leave the window without articles.
        Frissit();
        return;
    }
    set->moveLast();
    set->moveFirst();
}

void CikkszamFormX::quickFind(QLineEdit* box, const QString& field, const QString& text) {
    if (m_emptyingQuickBoxes)
        return;
    // Only Text34 empties the other two boxes; typing in Text32 or Text33 leaves the rest as they
    // are. This comes before the test for empty text, so emptying Text34 clears them too.
    if (box == ui().Text34) {
        m_emptyingQuickBoxes = true;
        ui().Text32->clear();
        ui().Text33->clear();
        m_emptyingQuickBoxes = false;
    }
    // There is nothing to look for once the box is emptied, and the current row stays where it is.
    if (text.isEmpty())
        return;
    ui::BusyPointer busy;
    IncrementalSearchOptions options;
    options.field = field;
    options.testEmptySet = false;
    IncrementalSearch(ui().Cikkszam->dataSource(), text, nullptr, options);
}

void CikkszamFormX::quickFilter(QLineEdit* box, QuickFilter filter, const QString& text) {
    if (m_emptyingQuickBoxes)
        return;
    ui::BusyPointer busy;
    // With "x" in Text54, typing "a" in Text53 clears Text54, whose textChanged calls this method
    // again. The raised flag makes that inner call return at once, so the list is built a single
    // time, from "a".
    m_emptyingQuickBoxes = true;
    for (QLineEdit* other : {ui().Text53, ui().Text54, ui().Text55, ui().Text56})
        if (other != box)
            other->clear();
    m_emptyingQuickBoxes = false;
    showArticles(quickFilterSource(filter, text));
    Recordset* set = articleSet();
    // The outcome sets the read-only switch either way: 1 when no article is left to edit, 0 as
    // soon as there are rows again. ApplyReadOnlySwitch then has to follow, as the variable alone
    // changes no control.
    if (!hasRows(set)) {
        seam().beep();
        ArticleReadOnly = 1;
    } else {
        set->moveLast();
        set->moveFirst();
        ArticleReadOnly = 0;
    }
    ApplyReadOnlySwitch();
}

// Only the value 1 locks; any other value enables. The quick filter boxes are not in the list,
// because after a filter without a match the user must still be able to change the text that
// caused it.
void CikkszamFormX::ApplyReadOnlySwitch() {
    if (!isLoaded())
        return;
    Ui::CikkszamFormX& u = ui();
    const bool enabled = ArticleReadOnly != 1;
    QWidget* const controls[] = {
        u.Text6,   u.Text45, u.Text52,   u.Text1,    u.Check8,   u.Check9,   u.Check10,  u.Check11,
        u.Check12, u.Text3,  u.Text4,    u.Text2,    u.Text5,    u.Text7,    u.Check4,   u.Check3,
        u.Check2,  u.OKE,    u.Command2, u.Command3, u.Command4, u.Command8, u.Command6, u.Frame2};
    for (QWidget* control : controls)
        control->setEnabled(enabled);
    m_readOnlyActions->setEnabled(enabled);
}

// Turns the clicked column into its field name, since the sorter works on the data source and
// knows nothing of the grid; the callback lets it redraw the grid.
void CikkszamFormX::sortByHeader(int column) {
    m_articleSort.click(ui().Cikkszam->dataSource(), ui().DBGrid1->dataField(column),
                        [this] { ui().DBGrid1->refresh(); });
}

void CikkszamFormX::tariffSearch() {
    DataSource& tariffs = ui().Vamtarifaszam->dataSource();
    if (!hasRows(ui().Vamtarifaszam->recordset())) {
        seam().showNotice(kEmptyTariffTable, ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                          kEmptyTariffTitle);
        return;
    }
    // Shown before the prompt, so the user can browse the tariff list even when the search fails.
    ui().DBGrid2->setVisible(true);
    PromptSearchOptions options;
    options.field = kTariffNumberField;
    options.prompt = QStringLiteral("Kérem a vámtarifaszámot:");
    options.title = QStringLiteral("Keresés a vámtarifaszám törzsben");
    options.notFoundText = QStringLiteral("Nincs ilyen vámtarifaszám! Keressen újra, tallózzon a "
                                          "listában vagy vigyen fel újat!");
    options.notFoundTitle = QStringLiteral("Eredménytelen keresés");
    options.order = SearchOrder::FromTop;
    switch (PromptSearch(tariffs, options)) {
    // The list is read again after a miss, while a hit moves the focus to the grid, where a double
    // click runs tariffPick. Other results leave the list as it is.
    case SearchResult::NotFound:
        if (Recordset* set = tariffs.recordset())
            set->requery();
        ui().DBGrid2->refresh();
        break;
    case SearchResult::Found:
        ui().DBGrid2->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
    ui::showArrow();
}

// Makes sure there is an article to write into: true when the list already has rows or a first one
// could be stored, false when the caller must stop. The texts come from the caller because the two
// callers word the failures differently.
bool CikkszamFormX::addFirstArticle(const QString& addTitle, const QString& storeText,
                                    const QString& storeTitle) {
    Recordset* set = articleSet();
    if (!set)
        return false;
    if (set->recordCount() > 0)
        return true;
    if (!set->addNew()) {
        seam().showNotice(
            QStringLiteral("Az tábla jelenleg zárolt! Lépjen vissza és próbálja újra!"),
            ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok, addTitle);
        return false;
    }
    // The blank row is stored at once, before any box writes into it. If that fails, cancelUpdate
    // ends the pending addition so the set is not left halfway through it.
    if (!set->update()) {
        set->cancelUpdate();
        seam().showNotice(storeText, ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                          storeTitle);
        return false;
    }
    // Makes the new row current before holdNewArticle is called for it.
    set->moveLast();
    holdNewArticle();
    ui().DBGrid1->refresh();
    return true;
}

void CikkszamFormX::tariffPick() {
    Recordset* tariffs = ui().Vamtarifaszam->recordset();
    if (!hasRows(tariffs)) {
        seam().showNotice(kEmptyTariffTable, ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                          kEmptyTariffTitle);
        return;
    }
    ui::BusyPointer busy;
    // Must come before the boxes are filled: in an empty article list the number and description
    // would have no row to go to.
    if (!addFirstArticle(
            QStringLiteral("A hibáról kérem értesítse a fejlesztőket!"),
            QStringLiteral("A rekord még nem menthető! Próbálja újra!"),
            QStringLiteral("UPDATE hiba! Valószínűleg futtatni kel a TABLFIX programot!")))
        return;
    Value description;
    Value number;
    if (tariffs->hasCurrentRow()) {
        tariffs->field(kTariffDescriptionPosition, &description);
        tariffs->field(0, &number);
    }
    const QString numberText = NullToText(number).toDisplayText();
    // The caption and both number texts are set within one changeForUser call, so the article
    // takes them over as a single change.
    ui::changeForUser(ui().Cikkszam, [&] {
        ui().Label9->setCaption(tariffDescription(description));
        ui().Label6->setText(numberText);
        ui().Text6->setText(numberText);
    });
}

// Decides for EntryCheck whether Text6 may take the focus. In an empty list, entering the box
// creates the first article, and false keeps the user out when that fails.
bool CikkszamFormX::tariffBoxEntered() {
    if (hasArticles())
        return true;
    return addFirstArticle(
        QStringLiteral("Az ADDNEW hibáról kérem értesítse a fejlesztőket!"),
        QStringLiteral("A rekord még nem menthető! Valószínűleg nincs frissítve a táblastruktúra!"),
        QStringLiteral("FIGYELEM! (Cikkszam update HIBA)"));
}

// Opens another window to enter a tariff number and then looks that number up in this window's
// list. The other window is loaded and its row prepared before it is shown, so any failure up to
// that point ends in a notice and nothing opens.
void CikkszamFormX::newTariffNumber() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    ui::Window* window = registry.window(kNewTariffWindow);
    ui::DataControl* control = nullptr;
    if (window) {
        window->load();
        control = window->dataControl(QStringLiteral("Vamtarifaszam"));
    }
    // One test covers three failures: no such window, no such control in it, or a control without
    // a set. Hence the separate check of the window before unloading it.
    Recordset* set = control ? control->recordset() : nullptr;
    if (!set) {
        if (window)
            window->unload();
        seam().showNotice(QStringLiteral("A(z) %1 ablak nem nyitható meg!").arg(kNewTariffWindow),
                          ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
                          QStringLiteral("FIGYELEM!"));
        return;
    }
    if (set->recordCount() > 0) {
        set->requery();
    } else {
        // Unloads the window after the notice, since it has been loaded but not shown and would
        // otherwise stay behind.
        const auto fail = [&](const QString& text, const QString& title) {
            seam().showNotice(text, ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok, title);
            window->unload();
        };
        if (!set->addNew()) {
            fail(QStringLiteral("Az VTSZ tábla jelenleg zárolt! Lépjen vissza és próbálja újra!"),
                 QStringLiteral("Az ADDNEW hibáról kérem értesítse a fejlesztőket!"));
            return;
        }
        if (!set->update()) {
            set->cancelUpdate();
            fail(QStringLiteral("A rekord még nem menthető! Valószínűleg nem volt frissítve az "
                                "adatbázis!"),
                 QStringLiteral("FIGYELEM! Vamtarifaszam UPDATE HIBA!"));
            return;
        }
        set->moveLast();
        // The row is the new-tariff window's own from now on: nobody else deletes it or
        // writes into it while that window is open.
        (void)control->dataSource().holdNewRow();
    }
    QByteArray bookmark;
    // Taken after the row has been settled and stored in the shared values before the window
    // opens, so it marks the row chosen above.
    set->bookmark(&bookmark);
    programValues().TariffBookmark = bookmark;
    ui::showArrow();
    openModal(*window, ui::CallAttitude::Stay);
    // The modal call returns only after the other window has closed. This form may have been
    // unloaded by then, and its controls must not be touched.
    if (!isLoaded() || programEnding())
        return;
    setVisible(true);
    ui::BusyPointer busy;
    // The tariff set has to be read again before the search, or a number stored by the other
    // window would not be found.
    ui().Vamtarifaszam->refresh();
    ui().DBGrid2->refresh();
    if (Recordset* tariffs = ui().Vamtarifaszam->recordset(); hasRows(tariffs))
        tariffs->findFirst(tariffLikeCriteria(programValues().NewTariffNumber));
}

} // namespace vantor::articles
