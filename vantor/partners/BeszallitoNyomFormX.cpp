/*
 * Prints the partner list and the customer list on one landscape page form whose labels are found
 * by computed names. printPartnerList and printCustomerList choose the fields, titles and notice
 * icon; printList then hands PrintListPages three callbacks, which make a page, clear and head it,
 * and fill one line from a row. cellName and commissionName tie line numbers to labels, so the
 * label numbers in the designed form must match their formulas.
 */
#include "BeszallitoNyomFormX.h"

#include "ui_BeszallitoNyomFormX.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"

#include <QLabel>

namespace vantor::partners {

namespace {

// Also the step from one line to the next in cellName, so changing it shifts the label numbers of
// all lines after the first.
constexpr int kCells = 6;

// The six fields of a list line; the sixth cell joins telephone and fax.
struct ListFields {
    const char* name;
    const char* postcode;
    const char* country;
    const char* seat;
    const char* address;
    const char* telephone;
    const char* fax;
};

// A field that cannot be read gives empty text, so it leaves a blank in its cell instead of
// stopping the print.
QString fieldText(const Recordset& rows, const char* field) {
    Value value;
    if (!rows.field(QString::fromUtf8(field), &value))
        return QString();
    return NullToText(value).toDisplayText();
}

void fillListLine(ui::PrintPageWindow& page, int line, const Recordset& rows,
                  const ListFields& fields) {
    // The separator is written in every case: telephone 123 without a fax gives "123 / ", and with
    // both empty the cell still shows the slash.
    const QString cells[kCells] = {fieldText(rows, fields.name),
                                   fieldText(rows, fields.postcode),
                                   fieldText(rows, fields.country),
                                   fieldText(rows, fields.seat),
                                   fieldText(rows, fields.address),
                                   fieldText(rows, fields.telephone) + QStringLiteral(" / ") +
                                       fieldText(rows, fields.fax)};
    for (int cell = 1; cell <= kCells; ++cell)
        page.setLabelText(BeszallitoNyomFormX::cellName(line, cell), cells[cell - 1]);
}

// Title, emptied line cells (and commission marks when asked), issue and page lines.
void preparePage(ui::PrintPageWindow& page, const QString& title, int pageNumber,
                 bool emptyCommission) {
    page.setLabelText(QStringLiteral("Label1"), title);
    for (int line = 1; line <= BeszallitoNyomFormX::kLines; ++line)
        for (int cell = 1; cell <= kCells; ++cell)
            page.setLabelText(BeszallitoNyomFormX::cellName(line, cell), QString());
    // Only the customer list asks for this; on the partner list these labels keep the text they
    // have in the form.
    if (emptyCommission)
        for (int line = 1; line <= BeszallitoNyomFormX::kLines; ++line)
            page.setLabelText(BeszallitoNyomFormX::commissionName(line), QString());
    page.setLabelText(QStringLiteral("Label140"),
                      QStringLiteral("Kiadva: ") + formatDate(todaySerial()));
    page.setLabelText(QStringLiteral("Label141"),
                      QStringLiteral("Lapszám: ") + QString::number(pageNumber));
}

ui::ListPrintResult printList(Recordset& rows, std::function<QString(int)> title,
                              bool emptyCommission, ui::NoticeIcon noDataIcon,
                              const ListFields& fields) {
    ui::ListPrintPage page;
    page.makePage = [] { return std::make_unique<BeszallitoNyomFormX>(); };
    // Captures by value, so the callback holds its own copy of the title function and the flag.
    page.preparePage = [=](ui::PrintPageWindow& sheet, int pageNumber) {
        preparePage(sheet, title(pageNumber), pageNumber, emptyCommission);
    };
    page.fillLine = [fields](ui::PrintPageWindow& sheet, int line, const Recordset& set) {
        fillListLine(sheet, line, set, fields);
    };
    ui::ListPrintOptions options;
    options.linesPerPage = BeszallitoNyomFormX::kLines;
    options.noRowsNotice = noDataIcon;
    options.showEmptyLastPage = true;
    options.moveLastWhenDone = true;
    // "Mégse" leaves current the first row not placed on a page, none after the last page.
    options.moveOnAsFilled = true;
    return ui::PrintListPages(rows, page, options);
}

} // namespace

BeszallitoNyomFormX::BeszallitoNyomFormX(QWidget* parent) : ui::PrintPageWindow(parent) {
    m_ui = std::make_unique<Ui::BeszallitoNyomFormX>();
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(size());
    setOrientation(ui::PageOrientation::Landscape);
    setPrinterNoticeIcon(ui::NoticeIcon::Exclamation);
    setAutoFillBackground(true);
    // Must come after setupUi, which creates the labels. With word wrap off, adjustSize fits each
    // label to its text on a single line.
    for (QLabel* label : findChildren<QLabel*>()) {
        label->setAutoFillBackground(true);
        label->setWordWrap(false);
        label->adjustSize();
    }
    // Columns 1 to 6 hold the cells and column 7 the commission marks, each given as label names
    // from the top line down.
    for (int cell = 1; cell <= kCells + 1; ++cell) {
        QStringList column;
        for (int line = 1; line <= kLines; ++line)
            column << (cell <= kCells ? cellName(line, cell) : commissionName(line));
        addColumn(column);
    }
    bindButtons();
}

BeszallitoNyomFormX::~BeszallitoNyomFormX() = default;

QString BeszallitoNyomFormX::cellName(int line, int cell) {
    return QStringLiteral("Label%1").arg(8 + kCells * (line - 1) + (cell - 1));
}

QString BeszallitoNyomFormX::commissionName(int line) {
    return QStringLiteral("Label%1").arg(142 + line);
}

ui::ListPrintResult printPartnerList(Recordset& partners) {
    static const ListFields fields{"BerNev", "BerIrszam",  "BerOrszag", "BerSzekhely",
                                   "BerCim", "BerTelefon", "BerFax"};
    return printList(
        partners,
        [](int pageNumber) {
            return pageNumber == 1 ? QStringLiteral("BESZÁLLÍTÓK-PARTNEREK")
                                   : QStringLiteral("BESZÁLLÍTÓK-BERAKTÁROZÓK");
        },
        false, ui::NoticeIcon::None, fields);
}

ui::ListPrintResult printCustomerList(Recordset& customers) {
    static const ListFields fields{"CimNev", "CimIrszam",  "CimOrszag", "CimSzekhely",
                                   "CimCim", "CimTelefon", "CimFax"};
    return printList(
        customers, [](int) { return QStringLiteral("CÍMZETTEK-VÁSÁRLÓK"); }, true,
        ui::NoticeIcon::Exclamation, fields);
}

} // namespace vantor::partners
