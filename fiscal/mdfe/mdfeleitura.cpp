/*
 * Fills a payment list from the infPag groups of a text, the counterpart of GerarInfPag. The field
 * readers look into the block cut last, so a payment's own fields are read before its components,
 * instalments and bank data are cut.
 */
#include "mdfeleitura.h"

#include "mdfemodais.h"

namespace mdfe {

using leitura::codigo;
using leitura::texto;

namespace {
double valor(const TLeitor &L, const char *tag)
{
    return leitura::decimal(L, tcDe2, tag);
}
} // namespace

void LerInfPag(TLeitor &L, int nivel, TinfPagCollection &lista, TDestinoInfPag origem)
{
    lista.Clear();
    L.ParaCada(nivel, QStringLiteral("infPag"), [&] {
        TinfPagCollectionItem &p = *lista.New();
        p.xNome = texto(L, "xNome");
        p.idEstrangeiro = texto(L, "idEstrangeiro");
        if (origem == dipEvento || p.idEstrangeiro.isEmpty())
            p.CNPJCPF = L.rCampoCNPJCPF();
        p.vContrato = valor(L, "vContrato");
        if (origem == dipManifesto)
            p.indAltoDesemp = codigo(L, StrToIndAltoDesemp, "indAltoDesemp");
        // The text is kept because the test for instalments below needs the code as written; the
        // converted value cannot show that a code was unknown.
        const QString indPag = texto(L, "indPag");
        bool ok = false;
        p.indPag = StrToIndPagMDFe(ok, indPag);
        p.vAdiant = valor(L, "vAdiant");
        // Converted only when present, so an absent element leaves the value a new item starts
        // with.
        if (!texto(L, "indAntecipaAdiant").isEmpty())
            p.indAntecipaAdiant = codigo(L, StrToIndicador, "indAntecipaAdiant");
        p.tpAntecip = codigo(L, StrToTpAntecip, "tpAntecip");
        p.Comp.Clear();
        L.ParaCada(nivel + 1, QStringLiteral("Comp"), [&] {
            TCompCollectionItem &c = *p.Comp.New();
            c.tpComp = codigo(L, StrToTpComp, "tpComp");
            c.vComp = valor(L, "vComp");
            c.xComp = texto(L, "xComp");
        });
        if (indPag == QLatin1String("1")) {
            p.infPrazo.Clear();
            L.ParaCada(nivel + 1, QStringLiteral("infPrazo"), [&] {
                TInfPrazoCollectionItem &q = *p.infPrazo.New();
                q.nParcela = L.rCampo(tcInt, QStringLiteral("nParcela")).toInt();
                q.dVenc = leitura::data(L, "dVenc");
                q.vParcela = valor(L, "vParcela");
            });
        }
        // The same precedence as in gerarInfBanc: a group with PIX keeps only that, and bank and
        // agency are read only when both other forms are empty.
        if (!L.rExtrai(nivel + 1, QStringLiteral("infBanc")).isEmpty()) {
            TinfBanc &b = p.infBanc;
            b.PIX = texto(L, "PIX");
            if (b.PIX.isEmpty())
                b.CNPJIPEF = texto(L, "CNPJIPEF");
            if (b.PIX.isEmpty() && b.CNPJIPEF.isEmpty()) {
                b.codBanco = texto(L, "codBanco");
                b.codAgencia = texto(L, "codAgencia");
            }
        }
    });
}

} // namespace mdfe
