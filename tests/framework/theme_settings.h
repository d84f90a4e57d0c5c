#pragma once
// Theme settings kept in memory in place of the settings file, for the
// tests of the theme and of the theme chooser.
#include "framework/vx_theme.h"

#include <QMap>
#include <QStringList>

// Theme settings kept in memory in place of the settings file.
class SettingsStore
{
  public:
    SettingsStore()
    {
        vxtheme::setSettingsStorage(
            [this](const QString &section, const QString &key, const QVariant &def) {
                reads << section + QLatin1Char('/') + key;
                const auto it = values.find(section + QLatin1Char('/') + key);
                return it == values.end() ? def : *it;
            },
            [this](const QString &section, const QString &key, const QVariant &value) {
                values[section + QLatin1Char('/') + key] = value;
            });
    }
    ~SettingsStore() { vxtheme::setSettingsStorage({}, {}); }

    QMap<QString, QVariant> values;
    QStringList reads;
};
