#pragma once
// Receiver of the schema upgrade's notices: after each applied creation or
// alteration it raises sticky flags for the tables, columns and generators
// the program's one-time data migrations look for.
#include <QString>
#include <array>

class TMsgReceiver
{
  public:
    TMsgReceiver();
    ~TMsgReceiver();
    TMsgReceiver(const TMsgReceiver &) = delete;
    TMsgReceiver &operator=(const TMsgReceiver &) = delete;

    // One notice of the upgrade: phase 0 before an action, 1 after it.
    void WndMethod(int phase, int index);

    std::array<bool, 14> Flags{};

  private:
    int m_listener;
};

// The watched texts, in flag order (flag 1 is the first).
const std::array<QString, 14> &SchemaChangeWatched();
// Whether an applied action mentioned the watched text; false for a text
// that is not watched.
bool SchemaChangeFlags(const QString &watched);
// The one receiver of the program (created on first use).
TMsgReceiver &MsgReceiver();
