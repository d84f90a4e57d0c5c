// Entry point of every test program: a QApplication on the offscreen platform,
// so widget tests and plain tests share one main.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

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
    int rc;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (!screenFile.empty())
        std::remove(screenFile.c_str());
    return rc;
}
