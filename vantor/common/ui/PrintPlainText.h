#pragma once

#include "ui/Seam.h"

#include <QString>

namespace vantor::ui {

// The notice of a printer that is not ready or missing, shared by every printout.
inline constexpr const char* kPrinterNotReadyText = "A nyomtató nincs készenlétben!";
inline constexpr const char* kPrintNoticeTitle = "FIGYELEM!";

// Shows "A nyomtató nincs készenlétben!" titled "FIGYELEM!" with the given icon.
void ShowPrinterNotReady(NoticeIcon icon);

// Prints a text as one plain-text document on the default printer, its line breaks kept.
// When the printer is not ready it shows "A nyomtató nincs készenlétben!" (critical icon).
// Returns whether it printed, so that a failed print is never recorded as done.
bool PrintPlainText(const QString& text, PageOrientation orientation = PageOrientation::Portrait);

} // namespace vantor::ui
