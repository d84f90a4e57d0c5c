/*
 * Plays wave files by starting an outside player and rings a bell supplied from elsewhere.
 * soundDevice() returns the installed device or the built-in one; the device pointer and the bell
 * live in function-local statics, ready at first use whatever the order of start-up.
 */
#include "sound.h"

#include <QProcess>
#include <QStandardPaths>

namespace os {

namespace {

std::function<void()> &systemBell()
{
    static std::function<void()> bell;
    return bell;
}

class SystemSound : public SoundDevice
{
  public:
    bool playFile(const QString &path) override
    {
        const QString player = QStandardPaths::findExecutable(QStringLiteral("aplay"));
        if (player.isEmpty())
            return false;
        // The path goes as one argument; no shell sees it.
        return QProcess::startDetached(player, {QStringLiteral("-q"), path});
    }

    void beep(BeepKind) override
    {
        if (systemBell())
            systemBell()();
    }
};

// Returns a reference to the pointer itself, so setSoundDevice() can assign through the call.
SoundDevice *&installed()
{
    static SoundDevice *device = nullptr;
    return device;
}

} // namespace

SoundDevice &soundDevice()
{
    static SystemSound system;
    return installed() ? *installed() : system;
}

void setSoundDevice(SoundDevice *device)
{
    installed() = device;
}

void setSystemBell(std::function<void()> bell)
{
    systemBell() = std::move(bell);
}

} // namespace os
