#pragma once
// What every bank's remittance writer shares: the contract the dispatch calls
// (one row per configured bank code), the loops of the CNAB 400 and CNAB 240
// files over the title slots of BolTitulos, the field formats, the common
// helpers and the refusals that stop a run before anything is written.
//
// A bank's unit (vx_boleto_banco_<bank>_<code>.h/.cpp) keeps its routines in
// the namespace of its name, builds its records with the record tables of
// raduboleto_registro.h (checked at compile time) and hands the parts of its
// file to GravarRemessa400/GravarRemessa240; it keeps no state of its own.
#include "vx_boleto.h"

#include "raduboleto_registro.h"
#include "vx_trataerros.h"

#include "platform/rtl/currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <utility>

// The routines of one bank's unit the dispatch calls. A writer reads only
// BolConfig and BolTitulos; the file name is the one the user chose and the
// number the remittance number drawn for this run.
struct TVXBolEscritorRemessa
{
    // The configured bank code (CFB_CONTA_BANCO), three digits: "237".
    const char *Banco = nullptr;
    // True when every setting the bank's layouts need is there; otherwise it
    // has shown the missing setting's message.
    bool (*CamposObrigatorios)() = nullptr;
    // The writers of each layout; null when the unit has none (or is not built yet).
    void (*GeraRemessa400)(const QString &Arquivo, int NumeroRemessa) = nullptr;
    void (*GeraRemessa240)(const QString &Arquivo, int NumeroRemessa) = nullptr;
};

// The writer of a configured bank code, or null when no unit is registered
// for it (vx_boleto_escritores.cpp holds the table).
const TVXBolEscritorRemessa *EscritorRemessa(const QString &Banco);

namespace vxboleto {
// Puts a writer in front of the table for one bank code (null takes it away):
// the tests' own writer.
void setEscritorRemessa(const QString &Banco, const TVXBolEscritorRemessa *Escritor);
} // namespace vxboleto

namespace vxremessa {

// ---- the loops ------------------------------------------------------------------------

// The records of the file being built. Each record added takes the next
// number of the file's counter; the frame makes one per file and hands it to
// the writer's detail part.
class TRegistros
{
  public:
    // The number the record added next carries: CNAB 400, its sequence in
    // the file (395-400; the header is 1); CNAB 240, the segment's sequence
    // in the batch (9-13; the first segment is 1).
    int Proximo() const { return m_contador + 1; }
    // Adds one record; raises when it has not the file's length (240 or 400).
    void Adicionar(const QString &registro);

    // The frame's side: a file of `tamanho`-character records, upper-cased
    // when `maiusculas`.
    TRegistros(int tamanho, bool maiusculas);
    // Adds a header or trailer record without counting it.
    void AdicionarForaDaContagem(const QString &registro);
    void DefinirContador(int contador) { m_contador = contador; }
    int Contador() const { return m_contador; }
    int Linhas() const { return m_linhas; }
    QByteArray Bytes() const { return m_bytes; }

  private:
    void Acrescentar(const QString &registro);

    QByteArray m_bytes;
    int m_tamanho;
    bool m_maiusculas;
    int m_contador = 0;
    int m_linhas = 0;
};

// The parts of a CNAB 400 file. The frame adds the header, then walks every
// slot in order, skips those not in use, moves the due date to the minimum
// and calls Detalhe, then adds the trailer; the text is upper-cased (accented
// letters stay, as capitals) and written.
struct TRemessa400
{
    // Record "0"; its sequence (395-400) is "000001".
    std::function<QString()> Header;
    // The records of slot `Slot` (its due date already moved): each takes
    // Registros.Proximo() in 395-400.
    std::function<void(int Slot, TVXBolDados &Titulo, TRegistros &Registros)> Detalhe;
    // Record "9": `Sequencia` is the number of the last record + 1.
    std::function<QString(int Sequencia)> Trailer;
};

// Counts a CNAB 240 trailer carries.
struct TTotais240
{
    int Titulos = 0;
    int Segmentos = 0;
    // Batch header + segments + batch trailer: 3 × titles + 2 with P, Q and R.
    int RegistrosLote() const { return Segmentos + 2; }
    // The batch's records + file header and trailer: 3 × titles + 4 with P, Q and R.
    int RegistrosArquivo() const { return Segmentos + 4; }
};

// The parts of a CNAB 240 file: file header (batch "0000", type "0"), batch
// header ("0001", "1"), the segments of each slot in use (P, Q, R, each with
// Segmentos.Proximo() in 9-13), batch trailer ("0001", "5") and file trailer
// ("9999", "9"). The text keeps its case.
struct TRemessa240
{
    std::function<QString()> HeaderArquivo;
    std::function<QString()> HeaderLote;
    std::function<void(int Slot, TVXBolDados &Titulo, TRegistros &Segmentos)> Detalhe;
    std::function<QString(const TTotais240 &Totais)> TrailerLote;
    std::function<QString(const TTotais240 &Totais)> TrailerArquivo;
};

// Build the file from BolTitulos and write it to `Arquivo`: Windows-1252, CR
// LF after every line, no byte-order mark. The whole file is built before
// anything is written and is written aside and then renamed, so a part that
// raises or aborts (Recusar) leaves no file, not even part of one, and an
// earlier file of that name as it was. Raises when a record has another
// length or the file cannot be written.
void GravarRemessa400(const QString &Arquivo, const TRemessa400 &Partes);
void GravarRemessa240(const QString &Arquivo, const TRemessa240 &Partes);

// The same files as bytes, for tests and the benchmark (nothing written).
QByteArray MontarRemessa400(const TRemessa400 &Partes);
QByteArray MontarRemessa240(const TRemessa240 &Partes);

// The minimum due date: when issue date + CFB_TITULO_VENCTOMIN days is later
// than the due date, the due date becomes that day (written into the slot).
void AplicarVencimentoMinimo(TVXBolDados &Titulo);

// ---- field formats ----------------------------------------------------------------------
// A longer value keeps its first characters (the AlinhaDireita/AlinhaEsquerda rule).

// Right-aligned with zeros.
QString Numero(const QString &texto, int largura);
QString Numero(qint64 numero, int largura);
// Left-aligned with blanks.
QString Texto(const QString &texto, int largura);
// Right-aligned with blanks.
QString TextoADireita(const QString &texto, int largura);
QString Zeros(int largura);
QString Brancos(int largura);
// Money in whole cents (halves to even), right-aligned with zeros: 13
// digits in CNAB 400 and 15 in CNAB 240 unless the bank says otherwise.
QString Dinheiro(rtl::Currency valor, int largura);
QString Dinheiro(double valor, int largura);
// "ddmmyy" (CNAB 400) and "ddmmyyyy" (CNAB 240); the empty date gives zeros.
QString Data6(const QDate &data);
QString Data8(const QDate &data);
// "hhmmss".
QString Hora6(const QDateTime &momento);
// "Today": the moment the record is built (the test clock when one is set).
QDateTime Agora();
// Street, house number and complement joined with single blanks, trimmed,
// cut or padded with blanks to `largura`.
QString EnderecoPagador(const TVXBolPessoa &Pagador, int largura);
// The digits of a text (CPF/CNPJ, CEP, agency, account).
QString Digitos(const QString &texto);

// ---- common helpers -------------------------------------------------------------------

// Inscription type of a CPF/CNPJ text by its digits: 11 "1", 14 "2", else "0".
QString GetTipoInsc(const QString &CPFCNPJ);

// The bank's code of a document species. `Siglas` lists the abbreviations
// each followed by "|" ("DM|NP|NS|RC|DS|"), `Codigos` the codes at the same
// positions ("01|02|03|05|09"). A listed abbreviation gives its code, an
// unknown value the first code (a substring search from position 1), an
// empty value `Padrao`.
QString EspecieDoc(const QString &Especie, const QString &Siglas, const QString &Codigos,
                   const QString &Padrao);
// The same lists read by the whole abbreviation: a listed one, compared
// exactly (letter case included), gives its code; any other value the first
// code; an empty value `Padrao`.
QString EspecieDocExata(const QString &Especie, const QString &Siglas, const QString &Codigos,
                        const QString &Padrao);
// The species lists Sicoob and Banestes share. Layout "240": CH 01, DM 02,
// DMI 03 ... DD 24, CPR 25, empty "02"; any other layout: DM 01, NP 02, NS 03,
// CS 04, RC 05, DR 06, LC 08, WA 09, CH 10, DS 12, ND 13, TM 14, TS 15, FAT 18,
// AS 20, ME 21, PC 22, empty "01" (EspecieDoc's rules).
// `Exata` reads them as EspecieDocExata does.
QString EspecieDocFebraban(const QString &Especie, const QString &Layout, bool Exata = false);

// The discount of slot `Slot`: its own ValorDesconto, else
// CFB_TITULO_VALORDESCONTO. Layout "240": that amount in cents, 15 digits.
// Any other layout: 13 digits, the slot's discount in cents or the setting
// as a percentage of the title's value.
QString GetValorDesconto(int Slot, const QString &Layout);

// ---- title values most banks compute alike ---------------------------------------------
// Dates in the layout's form: ddmmyyyy in CNAB 240, ddmmyy in CNAB 400.

// Whether the settings charge interest (CFB_TITULO_VALORJUROS) and a fine
// (CFB_TITULO_VALORMULTA).
bool TemJuros();
bool TemMulta();
// Whether slot `Slot` has a discount: its own ValorDesconto or the settings'.
bool TemDesconto(int Slot);
// The day interest starts (due date + CFB_TITULO_DATAJUROS); zeros without interest.
QString DataJuros(bool TemJuros, int Slot, bool cnab240 = true);
// The day the fine starts, the interest's day; eight zeros without a fine.
QString DataMulta(bool TemMulta, int Slot);
// The discount's last day (due date - CFB_TITULO_DATADESCONTO) when the slot
// or the settings give a discount; zeros otherwise.
QString DataDesconto(int Slot, bool cnab240);
// "1" for the slot's own discount, "2" for the settings' one, "0" for none.
QString CodigoDesconto(int Slot);
// The beneficiary code as most banks write it: CFB_CONTA_CODIGO followed by
// its check digit.
QString CodigoCedente();
// The CNAB 400 protest instruction: "06" when CFB_TITULO_DATAPROTESTO is set,
// else CFB_TITULO_INSTRUCAO1 in two digits; its days the setting's days, else
// CFB_TITULO_INSTRUCAO2 in two digits.
QString CodigoProtesto400();
QString DiasProtesto400();
// "A" when CFB_TITULO_ACEITE is "0", else "N".
QString Aceite();
// "1" when the bank issues the slips, "2" when the beneficiary does.
QString ResponsavelEmissao();

// ---- the frame's routines as a bank's own --------------------------------------------

// A routine of the frame that a bank's unit runs as one of its own: the
// bank's trace line (its routine name and code) first, then the routine with
// the same arguments. A unit names each once, in place of a routine of its own:
//     constexpr vxremessa::TRastreada<vxremessa::Aceite> GetAceite{"GetAceite : String", "BOLITAU140"};
template <auto Rotina> struct TRastreada
{
    const char *Nome;
    const char *Codigo;
    template <typename... A> QString operator()(A &&...a) const
    {
        TraceExec(Nome, Codigo);
        return Rotina(std::forward<A>(a)...);
    }
};

// ---- the sources of a record's fields ----------------------------------------------------

// What a sourced field of a bank's record table is filled with: the writer
// computes each value once into an array indexed by these names and
// MontarRegistro cuts it to the field. One list serves every bank and every
// record, so a bank's tables name their sources without a list of their own.
// The message lines keep their order (Linha1..Linha7 follow one another, and
// N1, L1, N2, L2... alternate), since writers fill them in a loop.
// One list gives the enumeration and the names the layout texts use
// (vx_boleto_layout.h): a source is written there without its "cp".
#define VX_FONTES_CNAB(X)                                                                                    \
    X(Abatimento)                                                                                            \
    X(Aceite)                                                                                                \
    X(Agencia)                                                                                               \
    X(AgenciaDV)                                                                                             \
    X(AgenciaDigitos)                                                                                        \
    X(Bairro)                                                                                                \
    X(Banco)                                                                                                 \
    X(Bloco335)                                                                                              \
    X(Bloco57)                                                                                               \
    X(CEP)                                                                                                   \
    X(CNPJ)                                                                                                  \
    X(CNPJCPF)                                                                                               \
    X(CPFCNPJPagador)                                                                                        \
    X(Carteira)                                                                                              \
    X(Cidade)                                                                                                \
    X(Cobranca)                                                                                              \
    X(Codigo)                                                                                                \
    X(Codigo11)                                                                                              \
    X(CodigoBaixa)                                                                                           \
    X(CodigoCedente)                                                                                         \
    X(CodigoDesconto)                                                                                        \
    X(CodigoDigitos)                                                                                         \
    X(CodigoJuros)                                                                                           \
    X(CodigoMontado)                                                                                         \
    X(CodigoMulta)                                                                                           \
    X(CodigoProtesto)                                                                                        \
    X(Complemento)                                                                                           \
    X(Conta)                                                                                                 \
    X(ContaDV)                                                                                               \
    X(Convenio)                                                                                              \
    X(Convenio6)                                                                                             \
    X(Convenio7)                                                                                             \
    X(Data)                                                                                                  \
    X(DataDesconto)                                                                                          \
    X(DataDocumento)                                                                                         \
    X(DataJuros)                                                                                             \
    X(DataMulta)                                                                                             \
    X(Desconto)                                                                                              \
    X(DiasBaixa)                                                                                             \
    X(DiasJuros)                                                                                             \
    X(DiasProtesto)                                                                                          \
    X(Documento)                                                                                             \
    X(DocumentoAparado)                                                                                      \
    X(DvAgenciaCedente)                                                                                      \
    X(DvComAgencia)                                                                                          \
    X(DvSemAgencia)                                                                                          \
    X(Emissao)                                                                                               \
    X(EmissaoData)                                                                                           \
    X(Emissor)                                                                                               \
    X(Endereco)                                                                                              \
    X(Especie)                                                                                               \
    X(Hora)                                                                                                  \
    X(Inicio)                                                                                                \
    X(Instrucao1)                                                                                            \
    X(Instrucao2)                                                                                            \
    X(Instrucao3)                                                                                            \
    X(Juros)                                                                                                 \
    X(Linha)                                                                                                 \
    X(Linha1)                                                                                                \
    X(Linha2)                                                                                                \
    X(Linha3)                                                                                                \
    X(Linha4)                                                                                                \
    X(Linha5)                                                                                                \
    X(Linha6)                                                                                                \
    X(Linha7)                                                                                                \
    X(Linhas)                                                                                                \
    X(LocalPagamento)                                                                                        \
    X(N1)                                                                                                    \
    X(L1)                                                                                                    \
    X(N2)                                                                                                    \
    X(L2)                                                                                                    \
    X(N3)                                                                                                    \
    X(L3)                                                                                                    \
    X(N4)                                                                                                    \
    X(L4)                                                                                                    \
    X(Mensagem)                                                                                              \
    X(Modalidade)                                                                                            \
    X(Multa)                                                                                                 \
    X(Nome)                                                                                                  \
    X(NomeCedente)                                                                                           \
    X(NomePagador)                                                                                           \
    X(NossoNumero)                                                                                           \
    X(Numero)                                                                                                \
    X(NumeroRemessa)                                                                                         \
    X(NumeroZeros)                                                                                           \
    X(Praca)                                                                                                 \
    X(Registros)                                                                                             \
    X(RegistrosArquivo)                                                                                      \
    X(RegistrosLote)                                                                                         \
    X(Remessa)                                                                                               \
    X(Responsavel)                                                                                           \
    X(Sequencia)                                                                                             \
    X(SeuNumero)                                                                                             \
    X(TipoCarteira)                                                                                          \
    X(TipoCobranca)                                                                                          \
    X(TipoDoc)                                                                                               \
    X(TipoDocumento)                                                                                         \
    X(TipoInsc)                                                                                              \
    X(TipoInscCedente)                                                                                       \
    X(TipoInscPagador)                                                                                       \
    X(TipoInscricao)                                                                                         \
    X(TipoSacado)                                                                                            \
    X(Titulo)                                                                                                \
    X(Titulos)                                                                                               \
    X(Total)                                                                                                 \
    X(Transmissao)                                                                                           \
    X(UF)                                                                                                    \
    X(UltimoDigitoConta)                                                                                     \
    X(Valor)                                                                                                 \
    X(Valor10)                                                                                               \
    X(ValorDesconto)                                                                                         \
    X(ValorJuros)                                                                                            \
    X(ValorMulta)                                                                                            \
    X(Vencimento)

enum TFonte {
#define VX_FONTE_CNAB(nome) cp##nome,
    VX_FONTES_CNAB(VX_FONTE_CNAB)
#undef VX_FONTE_CNAB
        cpFontes
};

// The values every bank's CNAB 240 headers take alike: the beneficiary's
// name, the file's date and time (one reading of the clock) and the
// remittance number. The bank adds its own account fields.
std::array<QString, cpFontes> ValoresHeader240(int NumeroRemessa);
// The payer's document (digits), name, address cut to `larguraEndereco`,
// district, CEP (digits), city and state, as the detail records take them.
void ValoresPagador(std::array<QString, cpFontes> &v, const TVXBolPessoa &Pagador, int larguraEndereco);

// The file and batch headers of a CNAB 240 file built from the same
// beneficiary values, which `valores` computes for each of them in turn;
// traced as the bank's "GeraRemessa240.HeaderArquivo" and
// "GeraRemessa240.HeaderLote" under `codigoArquivo` and `codigoLote`.
void Headers240(TRemessa240 &Partes, std::span<const TCampoCNAB> arquivo, std::span<const TCampoCNAB> lote,
                std::function<std::array<QString, cpFontes>()> valores, const QString &codigoArquivo,
                const QString &codigoLote);

// ---- refusals ---------------------------------------------------------------------------

// Shows `mensagem` under "Erro" and stops the run with a silent abort: no
// file is written and the remittance number is not kept.
[[noreturn]] void Recusar(const QString &mensagem);

// For CamposObrigatorios, one check each, in the bank's order: false after
// `mensagem` (under "Erro") when the setting, trimmed, is empty.
bool Preenchido(const QString &valor, const QString &mensagem);

// The settings of the beneficiary and the account a bank's layouts can need,
// each with the message shown when it is empty. The "Digito" forms are the
// same settings under the shorter wording some banks use; `Codigo` and
// `CodigoConta` are the beneficiary code under its two wordings.
enum class TExigido {
    CPFCNPJ,
    Nome,
    Agencia,
    AgenciaDV,
    AgenciaDigito,
    Codigo,
    CodigoConta,
    Conta,
    ContaDV,
    ContaDigito,
    Convenio,
    Modalidade,
    Carteira,
    CodTransmissao,
};
// Checks the listed settings in the bank's order with Preenchido: false at
// the first empty one. The beneficiary code is the bank's `codigo()` when
// given, else Conta.Codigo followed by Conta.CodigoDV.
bool Exigidos(std::initializer_list<TExigido> exigidos, QString (*codigo)() = nullptr);
// A setting whose width would move later fields: false after `mensagem`
// when its trimmed length is not one of `tamanhos`.
bool ComTamanho(const QString &valor, std::initializer_list<int> tamanhos, const QString &mensagem);
// A setting read as a number: its value; not a whole number, the run stops
// with "Valor inválido em <coluna>: "<valor>". Corrija-o nas configurações!".
qint64 NumeroDaConfig(const QString &valor, const QString &coluna);
// A day count written in `largura` digits; one that does not fit (or is
// negative) stops the run with a message naming `coluna`, never cut.
QString Dias(int dias, int largura, const QString &coluna);

} // namespace vxremessa
