#pragma once

#include "ui/PrintListPages.h"
#include "ui/PrintPageWindow.h"

#include <memory>

namespace Ui {
class BeszallitoNyomFormX;
} // namespace Ui

namespace vantor::partners {

// The list page of the partners and customers lists: one landscape sheet of 22 lines of six
// cells (Label8 to Label139, six a line) and a commission-mark cell a line (Label143 to
// Label164), a title, a page line and an issue line. Every label takes its whole text and
// runs on to the right; a new page shows the opening texts ("-", "/" in the telephone column).
class BeszallitoNyomFormX : public ui::PrintPageWindow {
    Q_OBJECT
public:
    static constexpr int kLines = 22;

    explicit BeszallitoNyomFormX(QWidget* parent = nullptr);
    ~BeszallitoNyomFormX() override;

    // The name of cell `cell` (1 to 6) of line `line` (1 to 22): "Label8" for line 1, cell 1.
    static QString cellName(int line, int cell);
    // The commission-mark cell of a line: "Label143" for line 1.
    static QString commissionName(int line);

private:
    std::unique_ptr<Ui::BeszallitoNyomFormX> m_ui;
};

// The partners list ("&Nyomtatás" of the partners master): from the current row of the set to
// its last row, titled "BESZÁLLÍTÓK-PARTNEREK" and "BESZÁLLÍTÓK-BERAKTÁROZÓK" on later pages.
ui::ListPrintResult printPartnerList(Recordset& partners);
// The customers list ("&Nyomtatás" of the customers master): "CÍMZETTEK-VÁSÁRLÓK" on every
// page, the commission-mark column emptied.
ui::ListPrintResult printCustomerList(Recordset& customers);

} // namespace vantor::partners
