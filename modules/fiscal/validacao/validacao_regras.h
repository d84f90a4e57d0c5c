#pragma once
// The checks made before a document leaves the store: an NF-e or NFC-e
// (the note of TDM's NTF), a SAT sale (SAT) or an NFS-e RPS (NFS). Each kind
// has its rule set, held as a table: one row per rule with its name, the
// step of the run it belongs to, the correction target the user is sent to,
// where its record code comes from, its condition and its text. A run walks
// the steps in order and, in each, the rows of that step in table order;
// every rule that applies gives one criticism and none stops the run.
#include <QString>

#include <functional>
#include <span>

class TDadosValidacao;

// The document kinds, as the validation screen names them: "NFE/NFCE",
// "SAT", "NFSE".
enum class TTipoValidacao { NFe, SAT, NFSe };

// Correction targets (VAL_MODULO of the criticism list).
enum TAlvoCritica {
    acCliente = 1,
    acProduto = 2,
    acTabela = 3,
    acRegistro = 4,
    acNota = 5,
    acItem = 6,
    acInformacao = 99,
};

// The record a criticism points at (VAL_CODIGO): the customer (CON_CODIGO),
// the product (PRO_CODIGO), the tax table (NFA_CODIGO, 0 when the item has
// none), the note (NTF_CODIGO), the note item (NTI_CODIGO) or none (0).
enum class TOrigemCodigo { Cliente, Produto, Tabela, Nota, Item, Nenhuma };

// The steps of a run. NF-e: customer (model 55, or 65 for anyone but the
// consumer customer), each item, company, note, model 55, model 65, series
// and contingency. SAT: customer (when an address was begun), each item,
// company. NFS-e: customer, company.
enum class TEtapaValidacao { Cliente, Item, Registro, Nota, Modelo55, Modelo65, Final };

struct TRegraValidacao
{
    const char *Nome; // "C1", "I15", "S-C4", "T-I2"
    TEtapaValidacao Etapa;
    int Alvo;
    TOrigemCodigo Origem;
    bool (*Aplica)(TDadosValidacao &);
    QString (*Texto)(TDadosValidacao &);
};

std::span<const TRegraValidacao> RegrasValidacao(TTipoValidacao tipo);

// One criticism as a run gives it; Regra is empty for the line that reports
// a run that could not finish.
struct TCritica
{
    QString Regra;
    int Codigo = 0;
    int Alvo = 0;
    QString Texto;
};
using TSaidaCritica = std::function<void(const TCritica &)>;

// Runs the kind's rule set on the data module's current document. Nothing
// leaves it as an exception: a failure on the way (a case that does not
// open) ends the run with one information line (target 99) carrying the
// error's text, so the document is never taken for checked.
void ValidaNota(TTipoValidacao tipo, const TSaidaCritica &saida);

// The CFOP tests on the text of a tax table's NFA_CFOP; an empty (trimmed)
// CFOP is false in all of them. The first six look at the first character as
// stored; the last two drop every "." and read the rest as an integer (a text
// that is no number is false).
bool CFOP_Entrada(const QString &cfop);       // 1, 2, 3
bool CFOP_Saida(const QString &cfop);         // 5, 6, 7
bool CFOP_Interna(const QString &cfop);       // 1, 5
bool CFOP_Interestadual(const QString &cfop); // 2, 6
bool CFOP_Exterior(const QString &cfop);      // 3, 7
bool CFOP_Exporta(const QString &cfop);       // 7
bool CFOP_NFCe(const QString &cfop);          // the eight CFOPs an NFC-e may carry
bool CFOP_Combustivel(const QString &cfop);   // fuel operations
