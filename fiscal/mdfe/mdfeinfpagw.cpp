/*
 * Turns one payment into an infPag group, from the party's name and document down to the bank
 * data. GerarInfPag writes the simple fields itself and hands the components, the instalments and
 * the bank choice to helpers that append to the same generator, so the order of the calls is the
 * order of the elements in the text. The destination decides whether indAltoDesemp is written and
 * whether the lists are checked for length. The payment is only read, never changed.
 */
#include "mdfeinfpagw.h"

#include "mdfemdfewcomum.h"
#include "mdfemodais.h"

namespace mdfe {

namespace {

// Handed to the generator wherever it takes an identifier; the fields and groups here have none of
// their own.
const QString kSemID = QStringLiteral("#");

// The manifest limits its lists to 990 items; the events set no limit.
void gerarComp(TGerador &g, const TCompCollection &lista, bool limitar)
{
    for (const TCompCollectionItem &c : lista) {
        g.wGrupo(QStringLiteral("Comp"), kSemID);
        g.wCampo(tcStr, kSemID, QStringLiteral("tpComp"), 2, 2, 1, TpCompToStr(c.tpComp),
                 QStringLiteral("Tipo de Componente de Pagamento do Frete"));
        g.wCampo(tcDe2, kSemID, QStringLiteral("vComp"), 1, 15, 1, c.vComp,
                 QStringLiteral("Valor do Componente de Pagamento do Frete"));
        g.wCampo(tcStr, kSemID, QStringLiteral("xComp"), 2, 60, 0, c.xComp,
                 QStringLiteral("Descrição do Componente de Pagamento do Frete (Outros)"));
        g.wGrupo(QStringLiteral("/Comp"));
    }
    // Tested after the loop, so a list of 991 is still written whole and only then reported; 990
    // passes without an alert.
    if (limitar && lista.Count() > 990)
        mdfew::alertarOcorrencias(g, kSemID, QStringLiteral("Comp"), QString(), 990);
}

void gerarInfPrazo(TGerador &g, const TInfPrazoCollection &lista, bool limitar)
{
    for (const TInfPrazoCollectionItem &p : lista) {
        g.wGrupo(QStringLiteral("infPrazo"), kSemID);
        // The number is filled up with zeros to three digits, so 7 is written as 007. The padding
        // cuts nothing: 1000 keeps its four digits.
        g.wCampo(tcStr, kSemID, QStringLiteral("nParcela"), 3, 3, 1,
                 QString::number(p.nParcela).rightJustified(3, QLatin1Char('0')),
                 QStringLiteral("Numero da Parcela"));
        g.wCampo(tcDat, kSemID, QStringLiteral("dVenc"), 10, 10, 1, p.dVenc,
                 QStringLiteral("Data de vencimento"));
        g.wCampo(tcDe2, kSemID, QStringLiteral("vParcela"), 1, 15, 1, p.vParcela,
                 QStringLiteral("Valor da Parcela"));
        g.wGrupo(QStringLiteral("/infPrazo"));
    }
    if (limitar && lista.Count() > 990)
        mdfew::alertarOcorrencias(g, kSemID, QStringLiteral("infPrazo"), QString(), 990);
}

// Exactly one choice: PIX, else the payment institution, else bank and
// agency.
void gerarInfBanc(TGerador &g, const TinfBanc &b)
{
    g.wGrupo(QStringLiteral("infBanc"), kSemID);
    // The order of the tests is the precedence: with PIX and CNPJIPEF both filled, only PIX is
    // written. With everything empty the last branch still runs and hands over an empty bank and
    // agency.
    if (!b.PIX.isEmpty()) {
        g.wCampo(tcStr, kSemID, QStringLiteral("PIX"), 2, 60, 1, b.PIX, QStringLiteral("Chave PIX"));
    } else if (!b.CNPJIPEF.isEmpty()) {
        g.wCampo(tcStr, kSemID, QStringLiteral("CNPJIPEF"), 14, 14, 1, b.CNPJIPEF,
                 QStringLiteral("CNPJ da Instituição de pagamento Eletrônico do Frete"));
    } else {
        g.wCampo(tcStr, kSemID, QStringLiteral("codBanco"), 3, 5, 1, b.codBanco,
                 QStringLiteral("Código do Banco"));
        g.wCampo(tcStr, kSemID, QStringLiteral("codAgencia"), 1, 10, 1, b.codAgencia,
                 QStringLiteral("Código da Agência"));
    }
    g.wGrupo(QStringLiteral("/infBanc"));
}

} // namespace

void GerarInfPag(TGerador &g, const TinfPagCollectionItem &pag, TDestinoInfPag destino)
{
    g.wGrupo(QStringLiteral("infPag"), kSemID);
    g.wCampo(tcStr, kSemID, QStringLiteral("xNome"), 2, 60, 0, pag.xNome,
             QStringLiteral("Razão social ou Nome"));
    // A foreign id takes the place of the CNPJ or CPF; when both are filled, the CNPJ or CPF is
    // left out of the text.
    if (!pag.idEstrangeiro.isEmpty())
        g.wCampo(tcStr, kSemID, QStringLiteral("idEstrangeiro"), 2, 20, 0, pag.idEstrangeiro,
                 QStringLiteral("Identificação do Estrangeiro"));
    else
        g.wCampoCNPJCPF(kSemID, kSemID, pag.CNPJCPF, true, true);
    const bool manifesto = destino == dipManifesto;
    gerarComp(g, pag.Comp, manifesto);
    g.wCampo(tcDe2, kSemID, QStringLiteral("vContrato"), 1, 15, 1, pag.vContrato,
             QStringLiteral("Valor do Contrato"));
    if (manifesto)
        g.wCampo(tcStr, kSemID, QStringLiteral("indAltoDesemp"), 1, 1, 0,
                 IndAltoDesempToStr(pag.indAltoDesemp), QString());
    g.wCampo(tcStr, kSemID, QStringLiteral("indPag"), 1, 1, 1, IndPagMDFeToStr(pag.indPag),
             QStringLiteral("Indicador da forma de pagamento"));
    g.wCampo(tcDe2, kSemID, QStringLiteral("vAdiant"), 1, 15, 0, pag.vAdiant,
             QStringLiteral("Valor do Adiantamento"));
    // Written only for yes. For any other value the element is absent, and LerInfPag then leaves
    // the field of a new item untouched.
    if (pag.indAntecipaAdiant == indSim)
        g.wCampo(tcStr, kSemID, QStringLiteral("indAntecipaAdiant"), 1, 1, 1, QStringLiteral("1"), QString());
    // indPag decides here, not the list: instalments held by a payment of another kind are not
    // written.
    if (pag.indPag == ipmPrazo)
        gerarInfPrazo(g, pag.infPrazo, manifesto);
    g.wCampo(tcStr, kSemID, QStringLiteral("tpAntecip"), 1, 1, 0, TpAntecipToStr(pag.tpAntecip),
             QStringLiteral("Tipo de Permissão de Antecipação das parcelas"));
    gerarInfBanc(g, pag.infBanc);
    g.wGrupo(QStringLiteral("/infPag"));
}

} // namespace mdfe
