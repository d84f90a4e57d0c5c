/*
 * Replaces bracketed markers in a note's texts with values of the current NTF row. Most values
 * come straight from fields of the note through a table of marker and field pairs; the two Simples
 * credit values are computed over the note's items by a query. RemodelarLinhasNota applies this to
 * both additional information fields and assigns the result back to the row, so the totals must
 * already be final when it runs.
 */
#include "bibfiscal_marcadores.h"

#include "bibfiscal_dm.h"
#include "dm.h"
#include "vx_trataerros.h"

#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"

namespace {

// One marker and the NTF field whose value, as currency text, takes its place.
struct TMarcadorNota
{
    const char *marcador;
    const char *campo;
};

// In the order they are replaced, after the two Simples credit markers.
constexpr TMarcadorNota kMarcadoresNota[] = {
    {"[BASEICMS]", "NTF_BASEICMS"},
    {"[BASEICMSSUB]", "NTF_BASEICMSSUB"},
    {"[VALORICMS]", "NTF_VALORICMS"},
    {"[VALORICMSSUB]", "NTF_VALORICMSSUB"},
    {"[TOTALPRODUTOS]", "NTF_PRODUTOS"},
    {"[SEGURO]", "NTF_SEGURO"},
    {"[FRETE]", "NTF_FRETE"},
    {"[DESPESAS]", "NTF_DESPESAS"},
    {"[IPI]", "NTF_IPI"},
    {"[TOTAL]", "NTF_TOTAL"},
    {"[ICMSUFDEST]", "NTF_VICMSUFDEST"},
    {"[ICMSUFREMET]", "NTF_VICMSUFREMET"},
    {"[ICMSFCPUFDEST]", "NTF_VFCPUFDEST"},
};

// A sum or maximum over the note's items; 0 when null.
double valorItensNota(const QString &expressao, int nota)
{
    TDM &dm = BibFiscalDM();
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    // expressao is pasted into the statement, so it must be a fixed SQL aggregate; only the note's
    // code is bound.
    q.setSQL(QStringLiteral("SELECT ") + expressao +
             QStringLiteral(" AS TOTAL FROM NOTASITENS WHERE NTF_CODIGO = :NOTA"));
    q.ParamByName(QStringLiteral("NOTA")).setAsInteger(nota);
    q.Open();
    // An aggregate over no items still returns one row, holding null, so the null test is the one
    // that turns a note without items into 0.
    return q.IsEmpty() || q.Fields(0).IsNull() ? 0.0 : q.Fields(0).AsFloat();
}

} // namespace

QString ReplaceNFFlags(const QString &Texto)
{
    TDM &dm = BibFiscalDM();
    vxdb::DataSet &nota = BibFiscalLinha(dm.NTF);
    const int codigo = nota.FieldByName(QStringLiteral("NTF_CODIGO")).AsInteger();
    QString r = Texto;
    const QString credito = QStringLiteral("[CREDICMSSIMPLES]");
    // The item query runs only when its marker is present. The closing bracket is part of the
    // marker, so this one does not match inside "[CREDICMSSIMPLESPER]".
    if (r.contains(credito))
        r.replace(credito,
                  rtl::CurrencyText(valorItensNota(QStringLiteral("SUM(NTI_CREDSIMPLES_VALOR)"), codigo)));
    const QString aliquota = QStringLiteral("[CREDICMSSIMPLESPER]");
    if (r.contains(aliquota))
        r.replace(aliquota,
                  rtl::FormatFloat(QStringLiteral(",0.####%"),
                                   valorItensNota(QStringLiteral("MAX(NTI_CREDSIMPLES_ALIQUOTA)"), codigo)));
    for (const TMarcadorNota &m : kMarcadoresNota)
        r.replace(QLatin1String(m.marcador),
                  rtl::CurrencyText(nota.FieldByName(QLatin1String(m.campo)).AsFloat()));
    return r;
}

void RemodelarLinhasNota()
{
    TraceExec(QStringLiteral("TDM.RemodelarLinhasNota"), QStringLiteral("BIBMARC1"));
    vxdb::DataSet &nota = BibFiscalLinha(BibFiscalDM().NTF);
    for (const char *campo : {"NTF_INFADIC_AUTO", "NTF_INFADIC_MANUAL"}) {
        vxdb::Field &f = nota.FieldByName(QLatin1String(campo));
        const QString antes = f.AsString();
        const QString depois = ReplaceNFFlags(antes);
        // A text without markers is not assigned, so its field stays untouched. Once replaced, a
        // marker is gone from the field, and a later change of the value does not reach the text.
        if (depois != antes)
            f.setAsString(depois);
    }
}
