#pragma once
// The classes a window's header names only through pointers: the framework's
// controls and the Qt widgets the windows keep, declared once for all of them.

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QVBoxLayout;
class QWidget;

class TDBCheckBox;
class TDBEdit;
class TDBMemo;
class TVXButton;
class TVXComboRadioBox;
class TVXControlEdit;
class TVXDbGrid;
class TVXDetailButton;
class TVXEdit;
class TVXLookup;
class TVXPanel;
class TVXTheme;
