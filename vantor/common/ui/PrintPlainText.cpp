/*
 * Prints plain text through the current Seam and turns a failed print into a notice and a false
 * result.
 */
#include "PrintPlainText.h"

namespace vantor::ui {

void ShowPrinterNotReady(NoticeIcon icon) {
    // Decoding as Latin-1 instead would garble the accented letters.
    Seam::current().showNotice(QString::fromUtf8(kPrinterNotReadyText), icon, NoticeButtons::Ok,
                               QString::fromUtf8(kPrintNoticeTitle));
}

bool PrintPlainText(const QString& text, PageOrientation orientation) {
    if (Seam::current().printText(text, orientation))
        return true;
    ShowPrinterNotReady(NoticeIcon::Critical);
    return false;
}

} // namespace vantor::ui
