#pragma once
// Sounds: a wave file played in the background, and the system beep of a
// kind of message. Linux has no per-kind message beeps; every kind rings the
// one bell. Wave files are handed to an outside player ("aplay") when one is
// installed; without it nothing is played.
#include <QString>
#include <functional>

namespace os {

enum class BeepKind { Simple, Information, Warning, Error };

class SoundDevice
{
  public:
    virtual ~SoundDevice() = default;
    // Starts playing and returns at once; false when it could not be started.
    virtual bool playFile(const QString &path) = 0;
    virtual void beep(BeepKind kind) = 0;
};

// The device in use: the system's unless a test installed its own.
SoundDevice &soundDevice();
// Installs a device (not owned); null puts the system's back.
void setSoundDevice(SoundDevice *device);

// The bell of the system device. The window layer provides it (ringing the
// bell needs the windowing system); unset, beeps are silent.
void setSystemBell(std::function<void()> bell);

} // namespace os
