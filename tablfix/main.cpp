/*
 * Sets up the application object, the program's look and the current seam, then hands the
 * arguments to tablfix::Main, whose return value becomes the exit status.
 */
#include "PictureButton.h"
#include "TablfixMain.h"

#include "ui/ProgramLook.h"
#include "ui/Seam.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tablfix"));
    QApplication::setWindowIcon(tablfix::drawnPicture(QStringLiteral("program")));
    vantor::ui::setUpProgramLook(app);
    vantor::ui::RealSeam seam;
    vantor::ui::Seam::setCurrent(&seam);
    return tablfix::Main(QApplication::arguments());
}
