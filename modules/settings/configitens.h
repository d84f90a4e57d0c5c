#pragma once
// The vocabulary of the store's and the workstation's settings: every key of
// "impressao.ini", of the program's INI file and of the certificate settings
// file, every column of the configuration row and the generators shown as
// last numbers, each with the control that edits it, its label, its list
// lines, how its value is stored, its default, its place in the
// configuration window and the condition that shows it. The table is data;
// the pages, the reading and the writing all follow it.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace vxconfig {

// Where a setting is kept.
enum class TLoja : std::uint8_t {
    Impressao,   // A: "impressao.ini" beside the executable
    Programa,    // B: the program's own INI file
    Certificado, // C: "NFEEXT.INI", section NFE
    Configura,   // D: a column of the configuration row
    Gerador,     // E: a generator shown as the last number
};

// The control that edits it.
enum class TControle : std::uint8_t {
    Lista,       // a drop-down list of the item's lines
    ListaLivre,  // a list that also takes typed text (store D)
    Impressoras, // the installed printers
    Bibliotecas, // the SAT library's XML-signing libraries (through the registry)
    Marca,       // a check box
    Edicao,      // a one-line edit
    Maiusculas,  // a one-line edit turning what is typed to upper case
    Data,        // a date edit, "DD/MM/YYYY" (store D)
    Hora,        // a time edit, "HH:NN" (store D)
    Percentual,  // a number shown as a percentage (store D)
    Decimal3,    // a number shown with three decimals (store D)
    Numero,      // a one-line edit taking digits only
    Senha,       // a masked edit
    Memo,        // a text of several lines
    Pesquisa,    // a lookup of another table's rows (store D)
};

// How the control's value is stored.
enum class TRegra : std::uint8_t {
    Posicao,        // the zero-based position of the chosen line
    PosicaoMais1,   // the position plus one
    NumeroDaLinha,  // the number the chosen line starts with
    Marca01,        // 0 when ticked (yes), 1 when not
    Booleano,       // an INI boolean
    SimNao,         // "itemSim" when ticked, "itemNao" when not
    Texto,          // the text as typed
    Inteiro,        // an integer (written as text in store A)
    Decimal,        // a floating-point number
    Embaralhado,    // the text scrambled under one of the settings keys
    NomeImpressora, // the printer's name
    Valor,          // store D: the value of the chosen line
    Chave,          // store D: the key of the chosen row of another table
    Pasta,          // a folder; blank reads as the default
    Ultimo,         // store E: the generator's current value
};

// When the control is shown.
enum class TCondicao : std::uint8_t {
    Sempre,
    Servico,          // TemServico
    Locacao,          // TemLocacao
    Reserva,          // TemReserva
    Producao,         // TemProducao
    EtiquetaProducao, // TemEtiquetaProducao
    Consuma,          // TemConsuma
    CalculoMedidas,   // TemCalculoMedidas
    NotaFiscal,       // TemNotaFiscal
    SatEmUso,         // a SAT linked to this workstation
    Nunca,            // hidden, its value read and written back
};

// The key a scrambled text is kept under.
enum class TChaveEmb : std::uint8_t { Nenhuma, Sat, Proxy, Certificado, Nfse, Csc };

// The printer profiles that carry a profile key.
enum TPerfis : std::uint8_t {
    PerfilPadrao = 1,
    PerfilCozinhas = 2,
    PerfilFiscal = 4,
    PerfisTodos = PerfilPadrao | PerfilCozinhas | PerfilFiscal,
    PerfisCupom = PerfilPadrao | PerfilCozinhas,
};

// One row of the table. Profile rows (section "CUPOM_*") stand for the key of
// every profile named in perfis; their control names are the standard
// profile's.
struct TConfigItem
{
    TLoja loja;
    const char *secao;    // A, B, C: the INI section; D: the table; E: empty
    const char *chave;    // the key, the column or the generator
    const char *controle; // the control's name
    const char *rotulo;   // the label, or the check box's caption
    TControle tipo;
    TRegra regra;
    const char *padrao; // the default as stored; null: none (an empty control)
    const char *aba;
    const char *interna = ""; // the inner tab
    const char *grupo = "";   // the group box around it
    // The list lines, one per line; for a lookup "TABLE;KEY;SHOWN[;Del]".
    const char *linhas = "";
    // Store D: the values of the lines when they are not the number the line
    // starts with, one per line.
    const char *valores = "";
    TCondicao condicao = TCondicao::Sempre;
    TChaveEmb embaralha = TChaveEmb::Nenhuma;
    std::uint8_t perfis = 0;
    bool desabilitado = false;
    // A scrambled setting that earlier versions kept as typed: a stored text
    // that is no scrambled form is that clear text, shown as it is and
    // scrambled at the next save.
    bool claroAntes = false;
};

// One setting as the window has it: a table row, with a profile row applied
// to one profile.
struct TConfiguracao
{
    const TConfigItem *item = nullptr;
    QString secao;
    QString chave;
    QString controle;
    QString rotulo;
    QStringList pagina; // tab, inner tab, profile tab
    QString grupo;
    QStringList linhas;
    QStringList valores; // the stored value of each line (lists)
    TCondicao condicao = TCondicao::Sempre;

    TLoja loja() const { return item->loja; }
    TControle tipo() const { return item->tipo; }
    TRegra regra() const { return item->regra; }
    bool temPadrao() const { return item->padrao != nullptr; }
    // The default as stored (CAMINHODANFEXML: the executable's folder + "DANFE/").
    QString padrao() const;
    // The default in the kind its store keeps (integer, boolean, double or text).
    QVariant padraoTipado() const;
};

// One tab of the window (a path of captions) and what shows it.
struct TPagina
{
    QStringList caminho;
    TCondicao condicao;
};

// Every setting, profile rows applied, in table order.
const std::vector<TConfiguracao> &Configuracoes();
// The tabs and inner tabs in the window's order.
const std::vector<TPagina> &Paginas();
// The explanatory texts of a page, in order.
QStringList NotasDaPagina(const QStringList &caminho);
// The number before the first " - " or " = " of a line ("" when none).
QString NumeroDaLinha(const QString &linha);

// The row of a setting of the program's INI file (store B) by section and
// key; null when the table has none.
const TConfiguracao *ConfiguracaoPrograma(const QString &secao, const QString &chave);
// A setting of the program's INI file read through its row: the row's
// default when the key is absent, and for a folder also when it is blank.
// rtl::Exception names a section and key the table does not hold.
QVariant LerConfiguracaoPrograma(const QString &secao, const QString &chave);

// The printer profile sections in profile order (0 standard ... 5 fiscal).
QStringList SecoesPerfis();

} // namespace vxconfig
