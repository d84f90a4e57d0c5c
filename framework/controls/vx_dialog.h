#pragma once
// Every message to the user and every yes/no confirmation: the themed modal
// dialog of five kinds (information, question, warning, error, warning
// question), with its sound and an optional list of choices; and the
// save-file and open-file dialogs of the imports and exports.
//
// The dialogs return the form's modal result: 1 when the user confirms ("OK",
// "SIM", Enter), 2 when he refuses ("NÃO", Esc). Callers test for 1.
#include <QString>
#include <QStringList>

// Kinds as MsgDialog numbers them.
enum : quint8 {
    mdInfo = 0,
    mdPergunta = 1,
    mdAviso = 2,
    mdErro = 3,
    mdPerguntaAviso = 4,
};

// The choice list. A caller clears both lists, adds each item's text and
// value, sets MsgListaPadrao, shows a dialog with withList set and, when the
// result is 1, reads MsgListaEscolhido. A dialog without the flag leaves the
// four alone; no dialog clears the lists.
extern QStringList MsgListaItens;
extern QStringList MsgListaValores;
extern QString MsgListaPadrao;
extern QString MsgListaEscolhido;

int MsgDialog(const QString &title, const QString &message, quint8 kind, bool withList = false);
int MsgInfo(const QString &title, const QString &message, bool withList = false);
int MsgPergunta(const QString &title, const QString &message, bool withList = false);
int MsgAviso(const QString &title, const QString &message, bool withList = false);
int MsgErro(const QString &title, const QString &message, bool withList = false);
int MsgPerguntaAviso(const QString &title, const QString &message, bool withList = false);

// Plays the kind's sound: nothing when "nosound.dat" lies beside the
// executable, the kind's wave file when all four ("erro.wav", "exclama.wav",
// "questao.wav", "info.wav") lie there, else the system beep of the kind.
void MsgSound(quint8 kind);

// The chosen path, or an empty text when the user cancels. The extension may
// be given as "xml", ".xml" or "*.xml"; a blank one offers every file.
QString DialogSaveFile(const QString &extension, const QString &description, const QString &fileName);
QString DialogOpenFile(const QString &extension, const QString &description, const QString &initialDir,
                       const QString &fileName);

// The pieces of a file dialog, as DialogSaveFile and DialogOpenFile set them.
namespace vxdialog {

struct FileFilter
{
    QString pattern;          // "*.xml", or "*.*"
    QString defaultExtension; // "xml", or empty for "*.*"
    QString filter;           // "Arquivo xml (*.xml)|*.xml"
};

// forSave: the description gains " (.ext)" when it lacks the bare extension.
FileFilter fileFilter(const QString &extension, const QString &description, bool forSave);

// Makes MsgErro the dialog of the error messages of the units without
// windows (vxtrataerros::showError); done when this unit starts.
void connectErrorDialog();

// The sound folder: the executable's, or "/SISTEMAS/" under a debugger.
QString soundFolder();

} // namespace vxdialog
