#pragma once

class QApplication;
class QRect;
class QWidget;

namespace vantor::ui {

// Sets up what every window of a program run shares, whatever the machine's settings: the
// Hungarian locale as the default and Qt's own texts (Yes/No, Cancel, the calendar, the input
// box) in Hungarian; fonts sized for 96 dots per inch, the density the layouts were drawn
// for; the Windows font families the layouts name (MS Sans Serif, Arial, Times New Roman,
// Courier New) taken from the metric-compatible Liberation families; and the windows' default
// font, MS Sans Serif 8 points; and one widget style (Fusion, its text-box panels drawn once and copied) on every desktop. Call it once, right after the application object is made and
// before any window is built.
void setUpProgramLook(QApplication& app);

// Fits a built layout to this platform. Labels whose layout sets "autoSize" follow their
// text (the left edge stays, or the right edge for right-aligned labels, or the centre for
// centred ones), now and whenever their text or font changes; other labels tall enough for
// two lines wrap their text at word boundaries, as the layouts expect. A main window keeps its
// designed size as its client area: the menu bar and tool strips are added to the window's
// height, and the client area does not shrink below the designed size. A window whose layout
// sets "fixedBorder" (or whose size is already fixed) keeps its grown size fixed, without a
// maximise button.
void fitLayout(QWidget* root);

// Makes a window larger than a screen area (a laptop's screen) fit it, its frame included:
// the client area goes into a scroll area that fills the window, the controls keep their
// places, and the window opens at the size the area allows and can be made as large as its
// layout; a dialog with a layout of its own is only made smaller. A window that fits is left as
// it is. True when the window was changed.
bool fitToScreenArea(QWidget* window, const QRect& area);
// The widget that holds a window's controls: the main window's central widget, or the page
// inside the scroll area that fitToScreenArea() made.
QWidget* clientArea(QWidget* window);

// Places a window before it shows: fitted to its screen's free area (fitToScreenArea()). It belongs to its owner (nullptr: none), the window that
// opened it: it stays above the owner and is not a window of its own on the task bar. Its
// layout's "startUpPosition" says where it opens: "centerScreen" (the default) centres it on
// the screen, "centerOwner" on its owner (on the screen when it has none), "manual" leaves it
// where the layout put it.
void placeWindow(QWidget* window, QWidget* owner);

} // namespace vantor::ui
