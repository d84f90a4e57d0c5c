#pragma once
// Small pieces shared by the windows of the user control (login, user
// administration, messenger).
#include <QString>
#include <QStringList>
#include <vector>

class QLineEdit;
class QWidget;

namespace vxusercontrol {

// Whatever is typed into the edit is turned to upper case.
void upperCaseEdit(QLineEdit *edit);
// The edit hides what is typed, showing "X" for every character.
void passwordEdit(QLineEdit *edit);
// Puts the form in the middle of the screen's work area.
void centreOnScreen(QWidget *form);

// The screens of the user catalogue whose fields can be blocked: those with a
// permission code that add or edit records, by screen name, sorted.
QStringList blockScreens();

// A field of a screen's record window, as the block list offers it.
struct BlockField
{
    QString display; // its caption
    QString field;   // its column
};
// The permission code of the first screen with that name (empty when none)
// and its fields shown in the record window, in catalogue order.
QString blockScreenCode(const QString &screen);
std::vector<BlockField> blockFields(const QString &screen);
// The column of the screen's first field with that caption (empty when none).
QString blockFieldOf(const QString &screen, const QString &display);

} // namespace vxusercontrol
