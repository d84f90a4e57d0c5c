#pragma once
// What the three stretches of the note fill share: the note being filled,
// the readers of the data module's rows and the code tables that turn the
// store's columns into the document's codes.
#include "currency.h"
#include "dfeconversao.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstddef>

class TDM;
class TNFe;
class TRADuNFe;
namespace vxdb {
class DataSet;
}

namespace preenchernota {

// The note being filled and what its later stretches need of the earlier ones.
struct TNotaEmPreenchimento
{
    TDM &Dm;
    TRADuNFe &Componente;
    TNFe &Doc;
    // The interstate sharing for a final consumer applies: an NF-e to
    // another state, to a final consumer who is not an ICMS contributor.
    bool PartilhaInterestadual = false;
    // NTF_CACULATRIBUTOSAPROX is not 1.
    bool TributosAproximados = true;
};

// Column readers of a row; a NULL reads as empty, 0 or an invalid date.
QString Txt(vxdb::DataSet &ds, const char *campo);
int Int(vxdb::DataSet &ds, const char *campo);
// Exactly four decimals.
rtl::Currency Cur(vxdb::DataSet &ds, const char *campo);
double Dbl(vxdb::DataSet &ds, const char *campo);
bool Nulo(vxdb::DataSet &ds, const char *campo);
// The date column, with the time column when one is named; invalid for a
// NULL date.
QDateTime DataHora(vxdb::DataSet &ds, const char *campoData, const char *campoHora = nullptr);
// Decimal digits of the text as a number; 0 when it holds none.
int NumeroDeDigitos(const QString &texto);

// An amount or rate of a document group and the column it is copied from.
template <typename G> struct TColuna
{
    rtl::Currency G::*campo;
    const char *coluna;
};

template <typename G, std::size_t N> void Copiar(vxdb::DataSet &ds, G &grupo, const TColuna<G> (&tabela)[N])
{
    for (const TColuna<G> &t : tabela)
        grupo.*t.campo = Cur(ds, t.coluna);
}

// Stretches of NFeRADU_PreencherNota after the parties.
void PreencherItens(TNotaEmPreenchimento &n);
void PreencherFechamento(TNotaEmPreenchimento &n);

// ---- code tables -------------------------------------------------------------
// One row per code a column may hold and the document's value for it. A
// column outside its table leaves the field as it was (Mapear is false).
template <typename C, typename E> struct TCodigo
{
    C codigo;
    E valor;
};

template <typename E, std::size_t N>
bool Mapear(const QString &codigo, const TCodigo<QStringView, E> (&tabela)[N], E &campo)
{
    for (const auto &linha : tabela)
        if (linha.codigo == QStringView(codigo)) {
            campo = linha.valor;
            return true;
        }
    return false;
}

template <typename E, std::size_t N> bool Mapear(int codigo, const TCodigo<int, E> (&tabela)[N], E &campo)
{
    for (const auto &linha : tabela)
        if (linha.codigo == codigo) {
            campo = linha.valor;
            return true;
        }
    return false;
}

// Whether the text is one of the listed codes.
template <std::size_t N> bool Listado(const QString &codigo, const QStringView (&lista)[N])
{
    for (QStringView c : lista)
        if (c == QStringView(codigo))
            return true;
    return false;
}

} // namespace preenchernota
