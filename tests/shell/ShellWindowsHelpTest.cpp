/*
 * Opens the help window and the user manual window on files in a temporary help folder and checks
 * the text shown, the beeps and notices, printing and closing. The topic travels through the
 * global program values: a test sets it, the help window takes it while opening and clears it
 * again. The scripted seam stands between the windows and the user or printer, so an answer has to
 * be queued before the step that raises a notice. Separate tests cover the stored manual, the real
 * help folder and the registration of windows by name.
 */
#include "HelpFormX.h"
#include "ShellWindows.h"
#include "VantorFelhasznaloiKezikonyvForm.h"
#include "WindowHarness.h"

#include "core/ProgramValues.h"
#include "ui/RichTextBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantor::shell {
namespace {

QString shippedHelpFolder() {
    return QStringLiteral(VANTOR_SOURCE_DIR "/vantor/shell/help/");
}

class ShellWindowsHelpTest : public ::testing::Test {
protected:
    ShellWindowsHelpTest() {
        // Program values are global and outlive a test, so a topic or caller left by an earlier
        // one has to be wiped first.
        resetProgramValues();
        h.seam().setHelpRoot(m_root.path() + "/");
    }

    // Copies a shipped help file under its own name. A failed assertion leaves just this helper,
    // not the calling test, and QFile::copy refuses to overwrite, so a topic can be installed once
    // per test.
    void install(const QString& topic) {
        ASSERT_TRUE(QFile::copy(shippedHelpFolder() + topic + ".rtf",
                                m_root.filePath(topic + ".rtf")));
    }

    // The topic has to be set before the window opens, because it is read and cleared during
    // opening.
    HelpFormX& openOn(const QString& topic) {
        programValues().HelpTopicForm = topic;
        return h.open<HelpFormX>();
    }

    QString boxText() { return h.find<ui::RichTextBox>("RichTextBox1")->text(); }

    // Declared before the harness, so the folder is still there while the harness and its windows
    // are torn down.
    QTemporaryDir m_root;
    test::WindowHarness h;
};

TEST_F(ShellWindowsHelpTest, Topics) {
    install("OrszagokFormX");
    install("GkParameterFormX");
    // The manual is copied under a topic's name to give that topic a file with different contents;
    // the file name alone decides what is loaded.
    ASSERT_TRUE(QFile::copy(shippedHelpFolder() + "../VantorFelhKezikonyvEgyseges.rtf",
                            m_root.filePath("LekerdezesFormX.rtf")));
    // A file that exists but holds no RTF has to be reported just like an absent one.
    QFile notRtf(m_root.filePath("UtNyilvantartasFormX.rtf"));
    ASSERT_TRUE(notRtf.open(QIODevice::WriteOnly));
    notRtf.write("Ez nem RTF.");
    notRtf.close();

    // File shows the text, Nothing leaves the box empty in silence, Missing beeps and raises a
    // critical notice, and NoHelp beeps and puts a sentence in the box. The lower-case
    // gkparameterformx falls under Nothing although its properly cased twin is installed, so names
    // are matched by case.
    enum class Shows { File, Nothing, Missing, NoHelp };
    struct Case {
        const char* topic;
        Shows shows;
    } cases[] = {
        {"OrszagokFormX", Shows::File},
        {"GkParameterFormX", Shows::File},
        {"LekerdezesFormX", Shows::File},
        {"GkUtakTavolsagaTorzsFormX", Shows::Missing},
        {"UtNyilvantartasFormX", Shows::Missing},
        {"GKTorzsFormX", Shows::Nothing},
        {"gkparameterformx", Shows::Nothing},
        {"CikkszamFormX", Shows::Nothing},
        {"", Shows::NoHelp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        // Set to another name each time, so finding HelpFormX afterwards proves that this opening
        // wrote it.
        programValues().CallingForm = QStringLiteral("VantorX");
        // The seam's counters run on through all the cases, so each case compares against its own
        // starting values.
        const int beeps = h.seam().beeps();
        const size_t notices = h.seam().notices().size();
        // The notice appears while the window opens, so the answer must already be waiting.
        if (c.shows == Shows::Missing)
            h.seam().answer(ui::NoticeAnswer::Ok);
        HelpFormX& window = openOn(c.topic);

        EXPECT_EQ(programValues().HelpTopicForm, "");
        EXPECT_EQ(programValues().CallingForm, "HelpFormX");
        switch (c.shows) {
        case Shows::File:
            EXPECT_GT(boxText().size(), 200);
            EXPECT_EQ(h.seam().beeps(), beeps);
            break;
        case Shows::Nothing:
            EXPECT_EQ(boxText(), "");
            EXPECT_EQ(h.seam().beeps(), beeps);
            break;
        case Shows::Missing:
            EXPECT_EQ(boxText(), "");
            EXPECT_EQ(h.seam().beeps(), beeps + 1);
            ASSERT_EQ(h.seam().notices().size(), notices + 1);
            EXPECT_EQ(h.seam().notices().back().text, "A segédállomány jelenleg nem tölthető be!");
            EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM!");
            EXPECT_EQ(h.seam().notices().back().icon, ui::NoticeIcon::Critical);
            break;
        case Shows::NoHelp:
            EXPECT_EQ(boxText(), "Ehhez a modulhoz nincs segédlet!");
            EXPECT_EQ(h.seam().beeps(), beeps + 1);
            break;
        }
        if (c.shows != Shows::Missing) {
            EXPECT_EQ(h.seam().notices().size(), notices);
        }
        h.trigger("Kilepes");
        EXPECT_FALSE(window.isLoaded());
    }
}

TEST_F(ShellWindowsHelpTest, EveryListedTopicShipsAReadableFile) {
    for (const QString& topic : HelpFormX::topics()) {
        SCOPED_TRACE(topic.toStdString());
        install(topic);
        openOn(topic);
        // The threshold of 200 characters tells a real help text from an empty box and from the
        // one-sentence message for a module without help.
        EXPECT_GT(boxText().size(), 200);
        h.click("Command2");
    }
    EXPECT_TRUE(h.seam().notices().empty());
}

TEST_F(ShellWindowsHelpTest, PrintsThePlainTextAndStaysOpen) {
    install("OrszagokFormX");
    HelpFormX& window = openOn("OrszagokFormX");
    const QString text = boxText();
    h.click("Command1");
    // One click prints one job, and its content is exactly the text in the box.
    EXPECT_EQ(h.seam().printed(), QStringList({text}));

    // With the printer not ready, printing ends in a notice, and neither the window nor its text
    // may be lost.
    h.seam().setPrinterReady(false);
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.trigger("HNyom");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "A nyomtató nincs készenlétben!");
    EXPECT_EQ(h.seam().notices()[0].icon, ui::NoticeIcon::Critical);
    EXPECT_TRUE(window.isLoaded());
    EXPECT_EQ(boxText(), text);
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded());
}

TEST_F(ShellWindowsHelpTest, ManualShowsTheStoredTextAndPrintsIt) {
    VantorFelhasznaloiKezikonyvForm& window = h.open<VantorFelhasznaloiKezikonyvForm>();
    const QString text = boxText();
    EXPECT_GT(text.size(), 1000);
    EXPECT_TRUE(text.contains(QStringLiteral("Vantor")));
    EXPECT_TRUE(h.find<QWidget>("Label1"));

    h.click("Command2");
    EXPECT_EQ(h.seam().printed(), QStringList({text}));
    h.seam().setPrinterReady(false);
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.click("Command2");
    // The first print raised no notice, so the single title belongs to the second attempt.
    EXPECT_EQ(h.seam().noticeTitles(), QStringList({"FIGYELEM!"}));
    EXPECT_TRUE(window.isLoaded());

    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(window.exitOnClose(), 0);
    h.open<VantorFelhasznaloiKezikonyvForm>();
    EXPECT_EQ(boxText(), text) << "each opening loads the manual afresh";
    h.click("Kilepes");
    EXPECT_FALSE(window.isLoaded());
}

TEST_F(ShellWindowsHelpTest, ManualFileBesideTheProgramHoldsTheSameText) {
    QFile copy(QCoreApplication::applicationDirPath() + "/VantorFelhKezikonyvEgyseges.rtf");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // Both files are read without text translation, so the comparison is byte for byte.
    QFile stored(VantorFelhasznaloiKezikonyvForm::manualResource());
    h.window<VantorFelhasznaloiKezikonyvForm>();
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), stored.readAll());
}

TEST(ShellWindowsHelpFolderTest, LiesAtTheRootOfTheDataFoldersFileSystem) {
    test::DataFolder folder;
    ui::RealSeam seam;
    const QString mount = QStorageInfo(folder.path()).rootPath();
    // A mount point such as / already ends in a slash while /mnt/data does not. The results are
    // /vantor/Segedlet/ and /mnt/data/vantor/Segedlet/, without a doubled slash.
    const QString expected =
        (mount.endsWith('/') ? mount : mount + '/') + QStringLiteral("vantor/Segedlet/");
    EXPECT_EQ(seam.helpRoot(), expected);
}

TEST_F(ShellWindowsHelpTest, WindowsAreRegisteredByClassName) {
    // Lookup by name works from the registry, so registration has to come first; each window must
    // also report the name it was found under.
    registerShellSubWindows();
    for (const char* name :
         {"ParameterFormX", "HelpFormX", "VantorForm", "VantorFelhasznaloiKezikonyvForm"}) {
        SCOPED_TRACE(name);
        ui::Window* window = h.registry().window(name);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->name(), name);
    }
}

} // namespace
} // namespace vantor::shell
