#pragma once
// What the rules of a validation run read: the current rows of the data
// module's datasets (the document, its customer, the item under check with
// its product, bar-code row and tax table, the company and the settings) and
// what the run learns on its way (services among the note's items, the
// state-registration answers, the note's destination).
#include "dfeconversao.h"

#include <QString>

#include <optional>

class TDM;
class TDMDataSet;

class TDadosValidacao
{
  public:
    explicit TDadosValidacao(TDM &dm);

    TDM &Dm;

    // A column of the dataset's current row: empty text or 0 when the
    // dataset has no row or the column is null.
    static QString Texto(TDMDataSet &ds, const char *campo);
    static int Inteiro(TDMDataSet &ds, const char *campo);
    static double Numero(TDMDataSet &ds, const char *campo);
    // Serial dates (whole and fractional days): a date column's day, a time
    // column's fraction of a day, and the two together; 0 when empty.
    static double Dia(TDMDataSet &ds, const char *data);
    static double Hora(TDMDataSet &ds, const char *hora);
    static double DataHora(TDMDataSet &ds, const char *data, const char *hora);

    // A column of the current row of the customer (CON), product (PRO),
    // bar-code row (PRC), tax table (NFA), company (REG), settings (CFG),
    // note (NTF) and item (NTI).
    QString Cli(const char *campo) const { return Texto(conjunto(TConjunto::CON), campo); }
    QString Pro(const char *campo) const { return Texto(conjunto(TConjunto::PRO), campo); }
    QString Prc(const char *campo) const { return Texto(conjunto(TConjunto::PRC), campo); }
    QString Nfa(const char *campo) const { return Texto(conjunto(TConjunto::NFA), campo); }
    QString Reg(const char *campo) const { return Texto(conjunto(TConjunto::REG), campo); }
    QString Cfg(const char *campo) const { return Texto(conjunto(TConjunto::CFG), campo); }
    QString Nota(const char *campo) const { return Texto(conjunto(TConjunto::NTF), campo); }
    QString Item(const char *campo) const { return Texto(conjunto(TConjunto::NTI), campo); }
    int CliInt(const char *campo) const { return Inteiro(conjunto(TConjunto::CON), campo); }
    int ProInt(const char *campo) const { return Inteiro(conjunto(TConjunto::PRO), campo); }
    int NfaInt(const char *campo) const { return Inteiro(conjunto(TConjunto::NFA), campo); }
    int NotaInt(const char *campo) const { return Inteiro(conjunto(TConjunto::NTF), campo); }

    // [name], [product], [table] of the texts.
    QString NomeCliente() const { return Cli("CON_NOME"); }
    QString NomeProduto() const { return Pro("PRO_NOME"); }
    QString NomeTabela() const { return Nfa("NFA_NOME"); }

    // The note's NTF_MODELO trimmed, and its NTF_FORMAEMISSAO.
    QString Modelo() const;
    int Forma() const;

    // ValidaIE on the customer's and on the company's registration, asked
    // once a run (the customer and the company do not change within one).
    int IECliente();
    int IERegistro();

    // The note's destination (0 internal, 1 interstate, 2 abroad), asked
    // once a run.
    TdfeIdDest Destino();

    // The workstation clock when the run began, as a serial date-time.
    double Agora = 0;
    // Set by the item walk when a product of the note is a service.
    bool TemServicos = false;

  private:
    enum class TConjunto { CON, PRO, PRC, NFA, REG, CFG, NTF, NTI };
    TDMDataSet &conjunto(TConjunto c) const;

    std::optional<int> m_ieCliente;
    std::optional<int> m_ieRegistro;
    std::optional<TdfeIdDest> m_destino;
};

// Empty after trimming (blanks and control characters at both ends).
bool VazioValidacao(const QString &texto);
