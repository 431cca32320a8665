#include "ProgramState.h"

#include "common/ui/WindowsFonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Every test starts from the program-wide state of a fresh process.
class ProgramStateReset : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { ResetProgramState(); }
};

// Sets a variable to a folder of the build tree unless it is set, so that neither Qt's runtime
// folder nor the database engine's lock folder is left behind in the temporary folder.
void setBuildFolder(const char *name, const char *folder, QFile::Permissions permissions)
{
    if (qEnvironmentVariableIsSet(name))
        return;
    const QString path = QStringLiteral(QAP_BINARY_DIR "/") + QLatin1String(folder);
    QDir().mkpath(path);
    QFile::setPermissions(path, permissions);
    setenv(name, QFile::encodeName(path).constData(), 1);
}

} // namespace

int main(int argc, char **argv)
{
    // Widget tests never need a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setBuildFolder("XDG_RUNTIME_DIR", "test-runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Every test program and the database script they start share it.
    setBuildFolder("FIREBIRD_LOCK", "test-firebird-lock",
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                       | QFile::WriteGroup | QFile::ExeGroup);
    QApplication app(argc, argv);
    // As the program at start: Windows font names draw with an installed font from the first
    // test on, whatever order the tests run in.
    InstallWindowsFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateReset);
    return RUN_ALL_TESTS();
}
