// Entry point of every test program: a QApplication on the offscreen platform,
// so widget tests and plain tests share one main.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

// The program's registry of entry points, in the test programs that link it.
namespace entrypoints {
void SaveRegistry() __attribute__((weak));
void RestoreRegistry() __attribute__((weak));
} // namespace entrypoints

namespace {

// Each test leaves the registry of entry points as it found it (after its
// suite's set-up), so a test run after others in one process sees what it
// sees alone.
class EntryPointsPerTest : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override { entrypoints::SaveRegistry(); }
    void OnTestEnd(const testing::TestInfo &) override { entrypoints::RestoreRegistry(); }
};

// The offscreen platform's own screen is 800x800. The windows are tested on the smallest screen the
// store's machines have, 1366x768, given to the platform through its screen file.
std::string smallestScreenFile()
{
    const std::string path = "/tmp/vx_tela_1366x768_" + std::to_string(::getpid()) + ".json";
    if (std::FILE *f = std::fopen(path.c_str(), "w")) {
        std::fputs("{\"screens\":[{\"name\":\"tela\",\"x\":0,\"y\":0,\"width\":1366,\"height\":768,"
                   "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}\n",
                   f);
        std::fclose(f);
        return path;
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    std::string screenFile;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        screenFile = smallestScreenFile();
        qputenv("QT_QPA_PLATFORM",
                screenFile.empty() ? QByteArray("offscreen") : QByteArray("offscreen:configfile=") + screenFile.c_str());
    }
    testing::InitGoogleTest(&argc, argv);
    if (entrypoints::SaveRegistry && entrypoints::RestoreRegistry)
        testing::UnitTest::GetInstance()->listeners().Append(new EntryPointsPerTest);
    int rc;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (!screenFile.empty())
        std::remove(screenFile.c_str());
    return rc;
}
