#pragma once
// The cash book: every write to the store's ledger of money goes through
// here. The unit never names the table or its columns itself; the start-up
// hands them over once (caixa_configurar) and every statement is built from
// them. It posts single entries, operations through the instalment plan and
// sales paid in several forms, deletes the entries of an origin, and keeps the
// one cash-book dataset that these routines and the cash-book dialogs share.
#include "platform/db/vxdb.h"
#include "platform/rtl/currency.h"
#include "vx_database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// The names the unit works with. A name left empty switches off what depends
// on it; every name given must be a plain identifier (checked when handed over).
class TVXCaiConfig
{
  public:
    QString Codigo;          // integer key, drawn from Gerador on post
    QString Data;            // entry date
    QString Vencimento;      // due date
    QString Pagamento;       // payment date; empty while open
    QString Historico;       // description
    QString Documento;       // document number
    QString Plano;           // account
    QString ID;              // origin ID
    QString Categoria;       // category
    QString Cliente;         // contact code; empty leaves contacts out
    QString Credito;         // credit amount
    QString Debito;          // debit amount
    QString Forma;           // payment form
    QString Transf;          // transfer flag: 0 transfer, 1 ordinary entry
    QString Fiado;           // tab flag
    QString Obs;             // notes
    QString Remessa;         // bank-remittance flag; new entries get 1
    QString Tabela;          // the cash-book table
    QString TabCategorias;   // table of the user-kept lists
    QString TabCatDescricao; // its item text column
    QString TabCatID;        // its list name column
    QString TabCatCategoria; // list name of the categories (a value, not a name)
    QString TabCatForma;     // list name of the payment forms (a value)
    QString TabCatPlano;     // list name of the accounts (a value)
    QString Gerador;         // generator of Codigo
    QString Contatos;        // contact table
    QString ContatosCodigo;  // its key
    QString ContatosNome;    // its name column
    QString PlanoPadrao;     // default account (a value)
};

// One operation posted through the instalment plan (caixa_lancar).
class TVXCaiLancar
{
  public:
    QDate Data;
    QString Plano; // empty gives the configured PlanoPadrao
    QString Forma; // empty keeps the dialog's "DINHEIRO"
    QString Categoria;
    QString ID;
    QString Historico;
    rtl::Currency Credito;
    rtl::Currency Debito;
    int Cliente = 0;
};

// One entry exactly as written (caixa_lancarvalor).
class TVXCaiRegistro
{
  public:
    QDate Data;
    QDate Vencimento;
    QDate Pagamento; // empty leaves the entry open
    QString Plano;
    QString Forma;
    QString Categoria;
    QString Documento;
    QString ID;
    QString Historico;
    rtl::Currency Credito;
    rtl::Currency Debito;
    int Cliente = 0;
    bool Transferencia = false; // true writes 0 in Transf, false 1
};

// A sale paid with several payment forms (caixa_lancarmultipagtocredito).
class TVXCaiMultiPagto
{
  public:
    QString ID;
    QString Historico;
    QString Categoria;
    QDate Data;
    rtl::Currency Dinheiro;
    rtl::Currency Cheque;
    rtl::Currency CartaoCredito;
    rtl::Currency CartaoDebito;
    rtl::Currency Ticket;
    rtl::Currency APrazo;
    rtl::Currency Pix;
    QString Plano;        // cash, ticket, cheque and on-account entries
    QString PlanoCredito; // credit-card entries
    QString PlanoDebito;  // debit-card entries
    QString FormaCredito; // empty gives "CARTÃO DE CRÉDITO"
    QString FormaDebito;  // empty gives "CARTÃO DE DÉBITO"
    int Cliente = 0;
    int DiasCredito = 0;
    int DiasDebito = 0;
    int DiasPrazo = 0;
    double TaxaCredito = 0; // percent of the card amount
    double TaxaDebito = 0;
    double TarifaCredito = 0; // fixed fee per sale, in money
    double TarifaDebito = 0;
    bool ParcelarCredito = false;
    bool ParcelarDebito = false;
    QString PlanoPix;
};

namespace vxcaixa {

// The instalment plan can only be left by finalising it (set at each login).
extern bool ExigirFinalizar;
// The instalments must add up to the operation's value (set at each login).
extern bool ExigirValorIgual;
// First and last entry written by the dialog that ran last; caixa_lancarvalor
// sets UltimoCodigo to every entry it posts.
extern int PrimeiroCodigo;
extern int UltimoCodigo;
// The entry being split or multiplied.
extern int CodigoOrigem;

// One operation handed to the instalment plan: the dialog opens with these
// values and writes the entries the clerk confirms.
struct Parcelamento
{
    bool Acrescentar = false; // append mode: earlier entries of the origin stay
    QDate Data;
    rtl::Currency Valor;
    int Tipo = 1;  // 1 credit, 2 debit
    QString Forma; // empty keeps the dialog's own
    QString Plano;
    QString ID;
    QString Categoria;
    QString Historico;
    int Cliente = 0;
    QString Titulo; // empty keeps the dialog's caption
    // Split up front into one instalment due after Dias days.
    bool UmaParcela = false;
    int Dias = 0;
    bool Entrada = false;
};

// The dialogs of the instalment plan, payments, transfers, splits, recurring
// entries and statistics the openers show. The cash-book windows put theirs
// here at start-up (tests put their stand-ins); an opener whose dialog is
// missing says so.
struct Dialogos
{
    std::function<void(const Parcelamento &)> Parcelas;          // instalment plan of one operation
    std::function<void()> Dividir;                               // split/multiply the current entry
    std::function<void()> Transferencia;                         // transfer between accounts
    std::function<void()> Mensalidade;                           // recurring entries
    std::function<void()> Estatisticas;                          // statistics
    std::function<void(const QDate &data, bool fixa)> Pagamento; // partial payment
};
Dialogos &dialogos();

// The accounts, payment forms and categories the dialogs offer: the lists
// kept in the list table when one is configured (only those may be chosen),
// otherwise the distinct values already in the cash book (typing allowed).
// Empty without a connected database.
struct Listas
{
    QStringList Planos;
    QStringList Formas;
    QStringList Categorias;
    bool DaTabela = false;
};
Listas listas();

// The two filters the dataset opens with: appending only, and one entry
// (the code is bound as the parameter FILTROCODIGO).
QString filtroVazio();
QString filtroRegistro();

// Rounds to the cent, halves away from zero as the database rounds an amount
// into its two-decimal columns: every amount the unit writes or shows.
rtl::Currency centavos(rtl::Currency valor);

// Runs the work as one change of the cash book: committed when it ends,
// undone when it raises. Inside a caller's unit of work it joins it behind a
// savepoint, so a failure undoes this work alone and the caller decides.
void gravarComoUm(const std::function<void()> &trabalho);

// The description suffix of a card payment, as in " - VALOR ORIGINAL: R$ 80,00".
QString formatarMoeda(rtl::Currency valor);

} // namespace vxcaixa

// Hands the names over; raises rtl::Exception when a name is not a plain
// identifier, keeping the previous configuration.
void caixa_configurar(const TVXCaiConfig &config);
const TVXCaiConfig &caixa_config();

// The shared dataset, null while none is open.
vxdb::SqlDataSet *caixa_dataset();
// Opens the shared dataset on the filter; does nothing when one is open.
void caixa_opendataset(const QString &filtro);
// Opens it on the one entry with this code (entry filter).
void caixa_opendataset(int codigo);
void caixa_closedataset();
TVXDBFieldDefs caixa_montarcampos();
TVXDBFieldDef caixa_fielddef(const QString &campo, const QString &titulo, const QString &tabela);
// Declared size of a column of the dataset, 0 when it has none.
int caixa_getfieldsize(const QString &campo);
// The text cut to the field's declared size.
QString TrimValue(const QString &texto, const vxdb::Field &campo);

void caixa_lancarvalor(const TVXCaiRegistro &registro);
void caixa_lancarvalordet(const QString &Plano, const QString &Forma, const QString &Categoria,
                          const QDate &Data, const QDate &Vencimento, const QDate &Pagamento,
                          const QString &Historico, const QString &Documento, const QString &ID,
                          rtl::Currency Credito, rtl::Currency Debito, int Cliente);
void caixa_lancar(const TVXCaiLancar &lancamento);
void caixa_lancarmultipagtocredito(const TVXCaiMultiPagto &pagto);
void caixa_deleteid(const QString &id);
void caixa_corrigefiado(int codigo);

// Openers of the cash-book dialogs.
void caixa_multiplicar(int codigo);
void caixa_transferencia();
void caixa_mensalidade();
void caixa_estatisticas();
void caixa_pagamentoparcial(int codigo);
void caixa_pagamentoparcial(int codigo, const QDate &pagamento);
