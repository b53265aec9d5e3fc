/*
 * Sets up the application, its look, the current seam and the window classes in that order, then
 * hands control to runProgram().
 */
#include "ProgramWindows.h"
#include "ShellProgram.h"

#include "ui/ProgramLook.h"
#include "ui/Seam.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantor"));
    vantor::ui::setUpProgramLook(app);
    vantor::ui::RealSeam seam;
    vantor::ui::Seam::setCurrent(&seam);
    vantor::registerProgramWindows();
    return vantor::shell::runProgram();
}
