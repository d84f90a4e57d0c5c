#pragma once
// "Tabelas de Impostos": the tax tables of NOTASALIQUOTAS (TDM's NFA) listed
// on the left and the selected one edited on nine pages. View mode browses
// ("Adicionar F2", "Alterar F3", "Excluir F4", "Clonar F5", "Fechar ESC");
// edit mode writes ("Salvar F2", "Cancelar ESC"). A SAT table (NFA_SAT 0)
// sees only what a CF-e can carry.
#include "vx_form_titulada.h"

#include <QHash>
#include <QString>

class TNFeImpostoLista;

namespace vxdb {
class DataSet;
}

class TFrmAuxNFEImposto : public TVXFormTitulada
{
    Q_OBJECT

  public:
    // The pages, in their order.
    enum TPagina { pgGeral, pgCalculos, pgICMS, pgInteres, pgPISCOFINS, pgIPI, pgServicos, pgCombustiveis, pgFCP };

    // Opens the tables anew; the row current before (or the table of the
    // given code, when above 0) stays current.
    explicit TFrmAuxNFEImposto(QWidget *owner = nullptr, int codigo = 0);
    ~TFrmAuxNFEImposto() override;

    TVXDbGrid *DBGrid = nullptr;
    QTabWidget *PC = nullptr;
    TDBEdit *EdtNome = nullptr;
    TDBMemo *MemoInfAdic = nullptr;
    TNFeImpostoLista *CbCSTICMS = nullptr;
    TNFeImpostoLista *CbCSTIPI = nullptr;
    TNFeImpostoLista *CbCSTPIS = nullptr;
    TNFeImpostoLista *CbCSTCOFINS = nullptr;
    TDBCheckBox *CkSAT = nullptr;
    TVXButton *SpeedButton1 = nullptr;
    TVXButton *BtnAdicionar = nullptr;
    TVXButton *BtnAlterar = nullptr;
    TVXButton *BtnExcluir = nullptr;
    TVXButton *BtnClonar = nullptr;
    TVXButton *BtnFechar = nullptr;
    TVXButton *BtnSalvar = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // The control bound to a column ("NFA_ICMS"), and its caption; null for
    // a column the editor does not show.
    QWidget *Controle(const QString &coluna) const;
    QLabel *Rotulo(const QString &coluna) const;
    QWidget *Pagina(TPagina pagina) const;
    // The file the marker help was written to (empty before).
    QString ArquivoMarcadores() const { return m_arquivoMarcadores; }

    bool Editando() const { return m_editando; }
    void Habilita(bool edicao);

    void BtnAdicionarClick();
    void BtnAlterarClick();
    void BtnCancelarClick();
    void BtnClonarClick();
    void BtnExcluirClick();
    // A refused or failed save keeps edit mode and what was typed.
    void BtnSalvarClick();
    void BtnFecharClick();
    void SpeedButton1Click();

    // Refills the situation lists for the table's mode and shows what it uses.
    void SetSAT();
    // The enabled state of the page's fields by the table's situations.
    void SetActiveFields(TPagina pagina);
    // "ICMS", "IPI", "PIS" or "COFINS": neutral values into that tax's
    // fields that its situation turned off.
    void ZeraValues(const QString &imposto);
    // The defaults of a new table into the current row of the tax tables
    // (only into null columns with somenteVazios); the ICMS situation follows
    // the company's regime.
    static void SetDefaultValues(vxdb::DataSet &nfa, bool somenteVazios);

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void montarPaginas();
    void montarBotoes();
    bool tabelaSAT() const;
    bool desabilitado(const QString &coluna) const;
    void habilitar(const QString &coluna, bool habilitado);
    void mostrar(const QString &coluna, bool visivel);
    bool gravarCampos();
    void limparDesabilitados();
    void situacaoSaiu(TVXComboRadioBox *lista, const QString &imposto);

    QHash<QString, QWidget *> m_controles;
    QHash<QString, QLabel *> m_rotulos;
    QString m_situacaoAntes;
    QString m_arquivoMarcadores;
    bool m_editando = false;
};

// Registers the call "TFrmAuxNFEImposto" (input "NFA_CODIGO", the table to
// show first; outputs "ModalResult" and "NFA_CODIGO", the row left current)
// and the call "TFrmAuxNFEImposto.SetDefaultValues" (inputs "DataSet", the
// name of TDM's dataset, and "SomenteVazios", false when absent).
void InstallImpostosEntryPoints();
QStringList ImpostosEntryPoints();
