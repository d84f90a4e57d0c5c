#pragma once
// The program's side of the boletos: the boleto configurations of table
// CONFIGBOLETO, the titles of a run, the process-wide boleto component and
// printer index, the two counters kept in a configuration, and the issue of
// printed slips (printer, preview or PDF) through the component's report form.
#include "raduboleto.h"
#include "raduboleto_fc.h"

#include "vx_database.h"
#include "platform/rtl/currency.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A party: the beneficiary of a configuration or the payer of a title.
struct TVXBolPessoa
{
    QString Nome;
    QString EndRua;
    QString EndNumero;
    QString EndCompl;
    QString EndBairro;
    QString EndCidade;
    QString EndUF;
    QString EndCEP;
    QString Telefone;
    QString CPFCNPJ;
};

// Title defaults of a configuration; day counts are days, the three values percentages.
struct TVXBolTitulo
{
    QString LocalPag;
    int32_t DataProcessamento = 0;
    int32_t VenctoMin = 0;
    int32_t DataDesconto = 0;
    int32_t DataJuros = 0;
    int32_t DataProtesto = 0;
    QString TipoDiasProtesto;
    int32_t DataBaixa = 0;
    double ValorDesconto = 0;
    double ValorJuros = 0;
    double ValorMulta = 0;
    QString EspecieDoc;
    QString EspecieMod;
    QString Aceite;
    QString Carteira;
    QString Mensagem;
    QString Instrucao1;
    QString Instrucao2;
    QString Instrucao3;
    bool ConverteJurosMoeda = false;
};

// The bank account of a configuration.
struct TVXBolConta
{
    QString Banco;
    QString Agencia;
    QString AgenciaDV;
    QString Conta;
    QString ContaDV;
    QString Codigo;
    QString CodigoDV;
    QString Convenio;
    QString Modalidade;
    QString CodTransmissao;
    QString TipoDoc;
    QString TipoCarteira;
    QString CaracTitulo;
    bool BancoEmite = false;
};

// One loaded configuration. MensagemExtra is never read from the table: the
// boleto command sets it for one issue and loads keep it.
struct TVXBolConfig
{
    TVXBolTitulo Titulo;
    TVXBolPessoa Cedente;
    TVXBolConta Conta;
    QString ComponenteBol;
    QString FormatoNomeRemessa;
    QString Layout;
    int32_t RazaoPag = 0;
    int32_t Codigo = 0;
    QString MensagemExtra;
};

// One title of a run. An empty date is the date 0 of a cleared slot.
struct TVXBolDados
{
    QDate DataDocumento;
    QDate Vencimento;
    rtl::Currency Valor;
    QString NumeroDocumento;
    TVXBolPessoa Pagador;
    rtl::Currency ValorDesconto;
};

// The titles of a remittance run, numbered from 1. A slot is in use when its
// NumeroDocumento is not empty; the writers walk every slot in order. The list
// grows with the run: writing slot n makes slots 1..n exist.
class TVXBolTitulos
{
  public:
    // Slot `indice` (from 1), made when the list is shorter. Raises for an index below 1.
    TVXBolDados &operator[](int indice);
    // Slot `indice` for reading: past the end, an unused (empty) slot.
    const TVXBolDados &Item(int indice) const;
    int Count() const { return static_cast<int>(m_itens.size()); }
    std::vector<TVXBolDados>::iterator begin() { return m_itens.begin(); }
    std::vector<TVXBolDados>::iterator end() { return m_itens.end(); }
    std::vector<TVXBolDados>::const_iterator begin() const { return m_itens.begin(); }
    std::vector<TVXBolDados>::const_iterator end() const { return m_itens.end(); }
    // Frees every slot.
    void Clear() { m_itens.clear(); }

  private:
    std::vector<TVXBolDados> m_itens;
};

// The program's printer of boletos: the component's report form with the
// banner of the configuration above each slip, on the printer, in the
// preview or to a PDF or HTML file.
class TVX_RADuBoletoFCFortes : public TRADuBoletoFCClass
{
  public:
    // The banner picture; empty or a missing file prints none.
    QString ArquivoBanner;

    void Imprimir() override;
};

// ---- the unit's process-wide state ----
extern TVXBolConfig BolConfig;
extern TVXBolTitulos BolTitulos;
// Index of the boletos' printer among the installed printers (INI GERAL/IMPRESSORABOLETO).
extern int32_t BolImpressora;
// The banner picture of the loaded configuration: one file per process in the
// user's temporary folder.
extern QString BolArquivoBanner;
// The column list of CONFIGBOLETO; filled only while a routine reads the table.
extern TVXDBFieldDefs BolCamposConfig;
// The boleto component of the program; it prints no standard instruction lines.
TRADuBoleto &BolComponente();

// ---- configurations and counters ----
void bol_lerconfig(int Codigo);
// The chosen configuration's code; -1 no configuration, -2 cancelled, -3 not found again.
int bol_selconfig();
// What the callers show for -1: no configuration yet.
QString bol_msgsemconfig();
// The boleto and remittance number counters: raised and read in one statement
// (so two workstations never draw the same number), or only read.
int bol_numero(bool Incrementar, int Codigo);
int bol_numerorem(bool Incrementar, int Codigo);
// The cash-book account that receives the configuration's credits.
QString bol_conta(int Codigo);
QString BancosSuportados(const QString &Componente);

// ---- filling the component ----
void PreencheRADUConta(TRADuBoleto &Boleto, const TVXBolConta &Conta);
void PreencheRADUBeneficiario(TRADuBoleto &Boleto, const TVXBolPessoa &Cedente);
void PreencheRADUPagador(TRADuTitulo &Titulo, const TVXBolPessoa &Pagador);
void PreencheRADUTitulo(TRADuTitulo &Titulo, const TVXBolTitulo &Padrao, const TVXBolDados &Dados,
                        const QString &Banco);

// ---- issuing ----
// Queues one title of configuration Codigo in BolComponente.
void bol_addprecarga(const TVXBolDados &Dados, int Codigo);
// Empties the slots of BolTitulos and the queue.
void bol_limpar();
// Prints the queue, or Dados alone when the queue is empty; the queue is
// empty afterwards whatever happened.
void bol_emitir(const TVXBolDados &Dados, int Codigo, bool GerarPDF, const QString &Arquivo, bool Direto);
// Interest of slot Indice: money when the configuration converts it, else the percentage.
double bol_getvalorjuros(int Indice);
// Instruction line Linha (from 1) of the loaded configuration, exactly Largura characters.
QString bol_getlinhainstrucao(int Linha, int Largura);

namespace vxdb {
class EDatabaseError;
}

namespace vxboleto {

// The update conflict a waiting statement meets when another workstation
// committed the row first: a counter drawn in a unit of one's own may be
// drawn again.
bool ConflitoDeAtualizacao(const vxdb::EDatabaseError &e);

// The PDF file of a title issued without a file name:
// "<program folder>/boletos/<payer>_bol<number>.pdf", with every blank of the
// payer's name turned into "_" and every character that could leave the
// folder ("/", "\", "..", control characters) into "_" too.
QString ArquivoPDFTitulo(const QString &Pagador, const QString &NumeroDocumento);
// A text made safe as one file name (the rule above).
QString NomeArquivoSeguro(const QString &nome);

// Creates the private component of a one-title issue; replaceable so that tests
// can give it a layout of their own before it is filled.
using TCriarComponente = std::function<std::unique_ptr<TRADuBoleto>()>;
void setCriarComponente(TCriarComponente criar);

} // namespace vxboleto
