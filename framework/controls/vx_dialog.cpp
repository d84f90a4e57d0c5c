/*
 * Shows the application's modal message boxes and file dialogs, with a sound for each message.
 * Every Msg function ends in MsgDialog, which plays the sound, dresses a form by the message kind,
 * runs it and returns its modal result. An optional drop-down list passes through four global
 * variables: callers fill three before the call and read the choice from the fourth afterwards.
 * While the program starts, this code also hooks the system bell and the error handler to these
 * functions. The file dialogs share one builder for name filters and return an empty string when
 * cancelled.
 */
#include "vx_dialog.h"

#include "platform/os/sound.h"
#include "platform/ui/modal.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_dialog_form.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>

// Read by MsgDialog only when withList is true; it doesn't clear them, so the entries stay for the
// next list message unless the caller replaces them.
QStringList MsgListaItens;
QStringList MsgListaValores;
QString MsgListaPadrao;
// Written only by calls with withList true, and overwritten by the next such call.
QString MsgListaEscolhido;

namespace {

struct Kind
{
    TVXThemeColors scheme;
    const char *soundFile;
    os::BeepKind beep;
};

// By kind: colour scheme, sound file and the beep without sound files.
constexpr Kind kKinds[] = {
    {tcAzul, "info.wav", os::BeepKind::Simple},        {tcVerde, "questao.wav", os::BeepKind::Information},
    {tcAmarelo, "exclama.wav", os::BeepKind::Warning}, {tcVermelho, "erro.wav", os::BeepKind::Error},
    {tcAmarelo, "exclama.wav", os::BeepKind::Warning},
};
// Taken from the table, so the range check in kindOf follows when a row is added.
constexpr int kKindCount = int(std::size(kKinds));

// The kind is the row's index in kKinds, so the rows must stay in the order of the md constants.
const Kind &kindOf(quint8 kind)
{
    // A number outside the five kinds shows as information.
    return kKinds[kind < kKindCount ? int(kind) : int(mdInfo)];
}

// When this unit starts: the system bell, which needs the window layer, is
// handed to the sound device, and the units without windows (settings, error
// handler) show their error messages in the error dialog.
const bool kUnitStarted = [] {
    // QApplication is touched only when the bell rings: this runs during static initialisation,
    // before main can have created it.
    os::setSystemBell([] { QApplication::beep(); });
    vxdialog::connectErrorDialog();
    return true;
}();

bool underDebugger()
{
    // Linux puts the tracing process's id in the TracerPid line, 0 when there is none. Without
    // this file the answer is false.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // Read whole, because files under /proc report size zero and a loop on atEnd() could stop
    // before the first line.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    return false;
}

QLabel *iconOf(TFrmDialog &form, quint8 kind)
{
    switch (kind) {
    case mdPergunta:
    case mdPerguntaAviso:
        return form.ImQuestion;
    case mdAviso:
        return form.ImWarning;
    case mdErro:
        return form.ImError;
    default:
        return form.ImInfo;
    }
}

// For example "Texto (*.txt)|*.txt" becomes "Texto (*.txt)".
QString qtNameFilter(const vxdialog::FileFilter &f)
{
    // Qt writes "description (pattern)" where the other form has "|pattern".
    return f.filter.section(QLatin1Char('|'), 0, 0);
}

} // namespace

namespace vxdialog {

// With "txt" and "Texto" for saving, the pattern grows to ".txt" and then "*.txt", the default
// extension is "txt" and the filter is "Texto (.txt) (*.txt)|*.txt". A blank extension replaces
// the caller's description and leaves the default extension empty.
FileFilter fileFilter(const QString &extension, const QString &description, bool forSave)
{
    FileFilter f;
    QString desc = description;
    const QString ext = extension.trimmed();
    if (ext.isEmpty()) {
        f.pattern = QStringLiteral("*.*");
        desc = QStringLiteral("Todos os Arquivos");
    } else {
        f.pattern = ext;
        if (!f.pattern.contains(QLatin1Char('.')))
            f.pattern.prepend(QLatin1Char('.'));
        if (!f.pattern.contains(QLatin1Char('*')))
            f.pattern.prepend(QLatin1Char('*'));
        f.defaultExtension = QString(f.pattern).remove(QLatin1Char('*')).remove(QLatin1Char('.'));
        if (forSave && !desc.contains(f.defaultExtension))
            desc += QStringLiteral(" (.") + f.defaultExtension + QLatin1Char(')');
    }
    f.filter = desc + QStringLiteral(" (") + f.pattern + QStringLiteral(")|") + f.pattern;
    return f;
}

void connectErrorDialog()
{
    vxtrataerros::setErrorDialog(
        [](const QString &title, const QString &message) { MsgErro(title, message); });
}

QString soundFolder()
{
    if (underDebugger())
        return QStringLiteral("/SISTEMAS/");
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

} // namespace vxdialog

void MsgSound(quint8 kind)
{
    const QDir folder(vxdialog::soundFolder());
    if (folder.exists(QStringLiteral("nosound.dat")))
        return;
    const Kind &k = kindOf(kind);
    // All the files are checked, not just the wanted one: if one is missing, every kind beeps, so
    // beeps and recordings don't mix.
    for (const Kind &any : kKinds) {
        if (!folder.exists(QString::fromLatin1(any.soundFile))) {
            os::soundDevice().beep(k.beep);
            return;
        }
    }
    // Played in the background; a file that cannot be played stays silent.
    os::soundDevice().playFile(folder.filePath(QString::fromLatin1(k.soundFile)));
}

int MsgDialog(const QString &title, const QString &message, quint8 kind, bool withList)
{
    // Comes before ShowModal, which returns only once the user has answered.
    MsgSound(kind);
    TFrmDialog form;
    form.Cores->setThemeColors(kindOf(kind).scheme);
    form.setWindowTitle(title);
    form.PnTitulo->setCaption(title);
    form.LblMens->setText(message);
    QLabel *icon = iconOf(form, kind);
    for (QLabel *each : {form.ImInfo, form.ImQuestion, form.ImWarning, form.ImError})
        each->setVisible(each == icon);

    if (withList) {
        form.CbLista->addItems(MsgListaItens);
        form.CbLista->setValues(MsgListaValores);
        // A drop-down list starts without a selection.
        form.CbLista->setCurrentIndex(-1);
        form.MostraLista = !MsgListaItens.isEmpty();
        form.ValorPadrao = MsgListaPadrao;
    }
    if (kind == mdPergunta || kind == mdPerguntaAviso)
        form.AlinhaAll();
    else
        form.AlinhaOK();

    const int result = form.ShowModal();

    if (withList) {
        // Set first, so that cancelling also leaves the default here and not the previous
        // message's choice.
        MsgListaEscolhido = MsgListaPadrao;
        // No selection, or an item without a value, keeps the default.
        const std::optional<QVariant> choice = form.CbLista->Choice();
        if (result == ui::mrOk && choice && !choice->isNull())
            MsgListaEscolhido = choice->toString();
    }
    return result;
}

int MsgInfo(const QString &title, const QString &message, bool withList)
{
    return MsgDialog(title, message, mdInfo, withList);
}

int MsgPergunta(const QString &title, const QString &message, bool withList)
{
    return MsgDialog(title, message, mdPergunta, withList);
}

int MsgAviso(const QString &title, const QString &message, bool withList)
{
    return MsgDialog(title, message, mdAviso, withList);
}

int MsgErro(const QString &title, const QString &message, bool withList)
{
    return MsgDialog(title, message, mdErro, withList);
}

// Shares the icon and the button layout of MsgPergunta.
int MsgPerguntaAviso(const QString &title, const QString &message, bool withList)
{
    return MsgDialog(title, message, mdPerguntaAviso, withList);
}

QString DialogSaveFile(const QString &extension, const QString &description, const QString &fileName)
{
    const vxdialog::FileFilter f = vxdialog::fileFilter(extension, description, true);
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(qtNameFilter(f));
    dialog.setDefaultSuffix(f.defaultExtension);
    if (!fileName.trimmed().isEmpty())
        dialog.selectFile(fileName);
    if (ui::execModal(dialog) != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string should the list be empty, where indexing would fail.
    return dialog.selectedFiles().value(0);
}

QString DialogOpenFile(const QString &extension, const QString &description, const QString &initialDir,
                       const QString &fileName)
{
    const vxdialog::FileFilter f = vxdialog::fileFilter(extension, description, false);
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(qtNameFilter(f));
    // The folder is set before the file name, since a name without a path is looked up in the
    // dialog's current folder.
    if (!initialDir.trimmed().isEmpty())
        dialog.setDirectory(initialDir);
    if (!fileName.trimmed().isEmpty())
        dialog.selectFile(fileName);
    if (ui::execModal(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
