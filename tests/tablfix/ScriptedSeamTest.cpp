#include "ScriptedSeam.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace vantor::test {
namespace {

using ui::NoticeAnswer;
using ui::NoticeButtons;

// The double must catch a window that shows a dialog the test did not expect, answers a box
// with a button it does not have, or never shows a dialog the test scripted.
TEST(ScriptedSeamTest, failsTheTestOnDialogsThatDoNotMatchTheScript) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedSeam seam;
            ui::Seam::current().showNotice("váratlan", ui::NoticeIcon::None, NoticeButtons::Ok);
        },
        "unexpected message box");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedSeam seam;
            seam.answer(NoticeAnswer::Yes);
            ui::Seam::current().showNotice("kész", ui::NoticeIcon::None, NoticeButtons::Ok);
        },
        "is not a button");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedSeam seam;
            seam.answer(NoticeAnswer::Ok);
        },
        "left unused");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedSeam seam;
            ui::Seam::current().inputBox("Keresett szöveg:", "Keresés", QString());
        },
        "unexpected input box");
}

TEST(ScriptedSeamTest, aNoticeShowsTheArrowAndBeepsFirst) {
    ScriptedSeam seam;
    seam.answer(NoticeAnswer::No);
    seam.setBusyPointer(true);
    EXPECT_EQ(ui::Seam::current().showNotice("Törli?", ui::NoticeIcon::Question,
                                             NoticeButtons::YesNo, "FIGYELEM!"),
              NoticeAnswer::No);
    EXPECT_FALSE(seam.busyPointer());
    EXPECT_EQ(seam.beeps(), 1);
}

} // namespace
} // namespace vantor::test
