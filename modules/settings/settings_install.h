#pragma once
// Registers the configuration window in the app's registry.
void InstallSettings();
