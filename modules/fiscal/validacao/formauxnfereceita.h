#pragma once
// "Emissão de nota fiscal eletrônica": the list of criticisms found before
// an NF-e/NFC-e, a SAT sale or an NFS-e RPS is issued (TDMTemp's VALNOTA),
// with the selected line's full text, "CORRIGIR F3" to jump to the record to
// correct (the list is then rebuilt), and OK only for an empty list or, with
// "Ignorar os erros indicados e emitir mesmo assim F4" ticked, after the user
// confirmed.
#include "vx_form_titulada.h"

#include <QString>
#include <QStringList>

class TFrmAuxNFEReceita : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAuxNFEReceita(QWidget *owner = nullptr);
    ~TFrmAuxNFEReceita() override;

    TVXDbGrid *DBGrid = nullptr;
    // Painted in the theme's second line colours.
    QWidget *PnCorrecao = nullptr;
    QLabel *LbCorrecao = nullptr;
    TVXButton *BtnCorrigir = nullptr;
    QCheckBox *CkIgnorar = nullptr;
    TVXButton *BtnOk = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // "NFE/NFCE", "SAT" or "NFSE", set before ProcessamentoInicial.
    QString TipoDocumento() const { return m_tipoDocumento; }
    void setTipoDocumento(const QString &tipo) { m_tipoDocumento = tipo; }
    // The title panel's caption the first run set, before any count.
    QString TituloBase() const { return m_tituloBase; }

    // Titles the screen with the document's number (0 when it has none) and
    // runs the kind's validation.
    void ProcessamentoInicial();
    // Whether the list holds anything to show.
    bool MostrarTela() const;
    // Each empties the list, runs its rule set on the data module's current
    // note, SAT sale or RPS, and shows the count in the title.
    void Validar();
    void ValidarSAT();
    void ValidarNFSe();

    void BtnOkClick();
    // Opens the record the selected line points at (for a user allowed to)
    // and rebuilds the list; a refused permission does nothing at all.
    void BtnCorrigirClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;

  private:
    void validarTipo();
    void mostrarLinha();

    QString m_tipoDocumento;
    QString m_tituloBase;
    int m_observador = 0;
};

// Appends one line to the criticism list and posts it.
void AddCritica(int codigo, int alvo, const QString &texto);

// What the note fill, the NFS-e send and the SAT sale do before issuing:
// the screen for the kind runs its checks and is shown only when it found
// something. True when the caller may go on (nothing found, or the screen
// closed with OK).
bool ValidarDocumentoFiscal(const QString &tipoDocumento);

// Registers the call "TFrmAuxNFEReceita": "TipoDocumento" in ("NFE/NFCE",
// "SAT" or "NFSE"); "ModalResult" out, 1 when the caller may go on
// (ValidarDocumentoFiscal) and 2 when not.
void InstallValidacaoEntryPoints();
QStringList ValidacaoEntryPoints();
