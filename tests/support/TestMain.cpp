#include "ui/ProgramLook.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Headless, the windows open on one 1280x1024 screen: the smallest the windows are made
    // for, so that none of them is fitted to a smaller one.
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        platform = "offscreen:configfile=" VANTOR_SOURCE_DIR "/tests/support/offscreen-screen.json";
    qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    // The tests see the windows as the users do: Hungarian, Liberation fonts at 96 dpi.
    vantor::ui::setUpProgramLook(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
