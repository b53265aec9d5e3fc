/*
 * Walks a recordset from its current row and shows one modal card page per row. printRecordCards
 * turns the row into 33 texts, fillCard writes them into the page's labels, and showModal holds
 * the loop until the page closes. The loop then reads the shared PrintCancelled value to decide
 * whether to stop.
 */
#include "CikkszamNyomFormX.h"

#include "ui_CikkszamNyomFormX.h"

#include "ArticleOperations.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "routines/Failure.h"
#include "ui/BusyPointer.h"

#include <QLabel>

namespace vantor::articles {

CikkszamNyomFormX::CikkszamNyomFormX(QWidget* parent) : ui::PrintPageWindow(parent) {
    m_ui = std::make_unique<Ui::CikkszamNyomFormX>();
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(size());
    bindButtons();
}

CikkszamNyomFormX::~CikkszamNyomFormX() = default;

void CikkszamNyomFormX::fillCard(const std::array<QString, 33>& texts) {
    // Index and label number differ by 3: texts[0] goes into Label3, texts[32] into Label35.
    for (int i = 0; i < 33; ++i)
        setLabelText(QStringLiteral("Label%1").arg(i + 3), texts[static_cast<size_t>(i)]);
}

int printRecordCards(Recordset& list, const std::function<std::unique_ptr<CikkszamNyomFormX>()>& makePage) {
    ProgramValues& values = programValues();
    values.PrintCancelled = 0;
    if (list.eof())
        list.moveLast();
    if (list.bof())
        list.moveFirst();
    int cards = 0;
    while (!list.eof()) {
        std::unique_ptr<CikkszamNyomFormX> page = makePage ? makePage() : std::make_unique<CikkszamNyomFormX>();
        page->fillCard(recordCardTexts(list, todaySerial()));
        page->showModal();
        ++cards;
        // Tested before moveNext, which would otherwise leave the cancelled card's article.
        if (values.PrintCancelled == 1)
            break;
        if (Status s = list.moveNext(); !s) {
            showFailure(s);
            break;
        }
    }
    ui::showArrow();
    return cards;
}

} // namespace vantor::articles
