// The 1.1 document of the Infisc layout: the 1.00 root and identification,
// the provider as prest, the cancellation, stub and environment flags, each
// item's LC 116 code, place of taxation and withholdings, the expenses, the
// invoices and the additional information in pieces.
#include "nfsenfsew_infisc.h"

#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"

#include <iterator>

using namespace nfsenfsew_infisc;
using dfenfecomum::moeda;

namespace {

// The municipality whose provider leaves the environment flags out.
const QString kMunicipioSemFlagsInfisc = QStringLiteral("4308607");

} // namespace

// Writes the whole 1.1 document into Gerador, section by section, in the order of the layout. A
// wGrupo name that begins with a slash closes the group of that name, so each group opened here
// must be closed at the same level. The expenses and the invoices are written only when their
// lists have entries, which keeps empty groups out of the document.
void TNFSeW_Infisc::GerarDocumento11()
{
    const TNFSe &n = *NFSe;
    Gerador.wGrupo(QStringLiteral("NFS-e"));
    Gerador.wGrupo(QStringLiteral("infNFSe versao=\"1.1\""));
    GerarId11();
    GerarPrestador(false);
    GerarTomador11();
    // The test is made on the text code, the same text GerarId11 writes as empreitadaGlobal, so
    // the works data appears only for code "1".
    if (EmpreitadaGlobalToStr(n.EmpreitadaGlobal) == QLatin1String("1"))
        GerarDadosDaObra();
    if (!n.Transportadora.xCpfCnpjTrans.isEmpty())
        GerarTransportadora();
    // Must run before GerarTotal11: it fills SomaBaseISS and SomaValorISS, which the totals read.
    GerarItens11();
    if (n.Despesa->Count() > 0) {
        Gerador.wGrupo(QStringLiteral("despesas"));
        for (int i = 0; i < n.Despesa->Count(); ++i) {
            const TDespesaCollectionItem &d = *n.Despesa->GetItem(i);
            Gerador.wGrupo(QStringLiteral("despesa"));
            Campo(tcStr, "nItemDesp", 1, 100, 1, d.nItemDesp);
            Campo(tcStr, "xDesp", 1, 100, 1, d.xDesp);
            Campo(tcDat, "dDesp", 1, 15, 1, d.dDesp, QStringLiteral("Data de emissão"));
            Campo(tcDe2, "vDesp", 1, 15, 1, moeda(d.vDesp));
            Gerador.wGrupo(QStringLiteral("/despesa"));
        }
        Gerador.wGrupo(QStringLiteral("/despesas"));
    }
    GerarTotal11();
    const TCondicaoPagamento &c = n.CondicaoPagamento;
    if (c.Parcelas.Count() > 0) {
        Gerador.wGrupo(QStringLiteral("faturas"));
        for (int i = 0; i < c.Parcelas.Count(); ++i) {
            const TParcelasCollectionItem &p = *c.Parcelas.GetItem(i);
            Gerador.wGrupo(QStringLiteral("fat"));
            // nItem is the position in the list, counted from 1, while nFat is the instalment's
            // own number. A list that starts with instalment 3 gives nItem 1 and nFat 3.
            Campo(tcStr, "nItem", 1, 15, 1, QString::number(i + 1));
            Campo(tcStr, "nFat", 1, 15, 1, QString::number(p.Parcela));
            Campo(tcDat, "dVenc", 1, 15, 1, p.DataVencimento, QStringLiteral("Data de emissão"));
            Campo(tcDe2, "vFat", 1, 15, 1, moeda(p.Valor));
            Gerador.wGrupo(QStringLiteral("/fat"));
        }
        Gerador.wGrupo(QStringLiteral("/faturas"));
    }
    // The municipality code as decimal text, the same value each item carries as localTributacao.
    Campo(tcStr, "infAdicLT", 1, 100, 1, QString::number(n.Servico.MunicipioIncidencia));
    // Cuts the free text into pieces by character count, without regard to words, and writes one
    // infAdic for each. A text one character longer than two pieces gives three elements, the last
    // with a single character; an empty text gives none. The piece size must stay above zero or
    // the loop would not end.
    for (qsizetype i = 0; i < n.OutrasInformacoes.size(); i += kTamanhoPecaInfAdic)
        Campo(tcStr, "infAdic", 1, kTamanhoInfAdic, 1, n.OutrasInformacoes.mid(i, kTamanhoPecaInfAdic));
    Gerador.wGrupo(QStringLiteral("/infNFSe"));
    Gerador.wGrupo(QStringLiteral("/NFS-e"));
}

// Completes the identification: the shared part comes from GerarId, then the flags that belong to
// 1.1 are added inside the same Id group.
void TNFSeW_Infisc::GerarId11()
{
    const TNFSe &n = *NFSe;
    GerarId(false);
    Campo(tcStr, "cancelada", 1, 1, 1, SimNaoNFSeToSN(n.Cancelada));
    Campo(tcStr, "canhoto", 1, 1, 1, CanhotoNFSeToStr(n.Canhoto));
    // The codes are compared as text. For this one municipality ambienteEmi, formaEmi and
    // empreitadaGlobal are all left out; any other code, an empty one included, gets the three.
    if (n.PrestadorServico.Endereco.CodigoMunicipio != kMunicipioSemFlagsInfisc) {
        Campo(tcStr, "ambienteEmi", 1, 1, 1, SimNaoNFSeToStr(n.Producao));
        Campo(tcStr, "formaEmi", 1, 1, 1, QStringLiteral("2"));
        Campo(tcStr, "empreitadaGlobal", 1, 1, 1, EmpreitadaGlobalToStr(n.EmpreitadaGlobal));
    }
    // Closes the group begun by GerarId(false), so a flag added to the identification has to be
    // written above this line.
    Gerador.wGrupo(QStringLiteral("/Id"));
}

// Finishes the taker that GerarTomadorAteCEP begins. The address group is still open after that
// call, so the country must be written before "/ender", and the contact and registration fields
// between "/ender" and "/TomS".
void TNFSeW_Infisc::GerarTomador11()
{
    const TDadosTomador &t = NFSe->Tomador;
    GerarTomadorAteCEP(false);
    Campo(tcInt, "cPais", 1, 100, 1, t.Endereco.CodigoPais);
    Campo(tcStr, "xPais", 1, 100, 1, t.Endereco.xPais);
    Gerador.wGrupo(QStringLiteral("/ender"));
    Campo(tcStr, "xEmail", 1, 100, 0, t.Contato.Email);
    Campo(tcStr, "IE", 1, 15, 1, t.IdentificacaoTomador.InscricaoEstadual);
    Campo(tcStr, "IM", 1, 15, 1, t.IdentificacaoTomador.InscricaoMunicipal);
    Campo(tcStr, "fone", 1, 100, 0, t.Contato.Telefone);
    Gerador.wGrupo(QStringLiteral("/TomS"));
}

// Writes one det group per service item and adds up the ISS base and value for GerarTotal11.
// Whether the ISS is normal or withheld is read once from the service's values, so it holds for
// all the items of the note; with any other setting an item gets neither the vBCISS fields nor an
// ISSST group.
void TNFSeW_Infisc::GerarItens11()
{
    const TNFSe &n = *NFSe;
    const SituacaoIssRetido iss = n.Servico.Valores.IssRetido;
    // Minimum occurrence of the three ISS fields: 0 under Simples Nacional, which makes them
    // optional, and 1 under any other regime.
    const int ocorrenciaISS = n.RegimeEspecialTributacao == retSimplesNacional ? 0 : 1;
    const QString local = QString::number(n.Servico.MunicipioIncidencia);
    const rtl::Currency zero;
    // The sums are members, so they are cleared here; otherwise a second generation by the same
    // object would add to the first one's totals.
    SomaBaseISS = zero;
    SomaValorISS = zero;
    for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
        const TItemServicoCollectionItem &item = *n.Servico.ItemServico.GetItem(i);
        Gerador.wGrupo(QStringLiteral("det"));
        Campo(tcStr, "nItem", 1, kTamanhoNumeroItem, 1, QString::number(i + 1));
        Gerador.wGrupo(QStringLiteral("serv"));
        Campo(tcStr, "cServ", 1, kTamanhoCodigoServico, 1, item.CodigoServicoMunicipal());
        Campo(tcStr, "cLCServ", 1, 4, 1, item.CodigoServico116());
        Campo(tcStr, "xServ", 1, 120, 1, item.Descricao);
        Campo(tcStr, "localTributacao", 1, kTamanhoLocalTributacao, 1, local);
        Campo(tcStr, "localVerifResServ", 1, 4, 1, QStringLiteral("1"));
        Campo(tcStr, "uTrib", 1, 6, 1, item.Unidade);
        Campo(tcDe2, "qTrib", 1, 15, 1, moeda(item.Quantidade));
        Campo(tcDe2, "vUnit", 1, 15, 1, moeda(item.ValorUnitario));
        Campo(tcDe2, "vServ", 1, 15, 0, moeda(item.ValorServicos));
        Campo(tcDe2, "vDesc", 1, 15, 0, moeda(item.DescontoIncondicionado));
        Campo(tcDe2, "vDed", 1, 15, 0, moeda(item.vDed()));
        if (iss == irNormal) {
            Campo(tcDe2, "vBCISS", 1, 15, ocorrenciaISS, moeda(item.BaseCalculo));
            Campo(tcDe2, "pISS", 1, 15, ocorrenciaISS, item.Aliquota);
            Campo(tcDe2, "vISS", 1, 15, ocorrenciaISS, moeda(item.ValorIss));
            // Only items with normal ISS enter the sums. Two items with bases of 100.00 and 50.00
            // leave 150.00 for the vBCISS of the total.
            SomaBaseISS += item.BaseCalculo;
            SomaValorISS += item.ValorIss;
        }
        // One row per withheld tax, in the order the tags take in the document. The tag names are
        // spelled out because they follow no single pattern: the base is vBCINSS for INSS but
        // vBCRetIR for IR.
        const struct
        {
            const char *base, *aliquota, *valor;
            rtl::Currency vBase, vAliquota, vValor;
        } retencoes[] = {
            {"vBCINSS", "pRetINSS", "vRetINSS", item.vBCINSS(), item.pRetINSS(), item.ValorInss},
            {"vBCRetIR", "pRetIR", "vRetIR", item.vBCRetIR(), item.pRetIR(), item.ValorIr},
            {"vBCCOFINS", "pRetCOFINS", "vRetCOFINS", item.vBCCOFINS(), item.pRetCOFINS(), item.ValorCofins},
            {"vBCCSLL", "pRetCSLL", "vRetCSLL", item.vBCCSLL(), item.pRetCSLL(), item.ValorCsll},
            {"vBCPISPASEP", "pRetPISPASEP", "vRetPISPASEP", item.vBCPISPASEP(), item.pRetPISPASEP(),
             item.ValorPis},
        };
        // Runs by index because vRed has a fixed place before the second row. It is passed on for
        // each item, whether or not the INSS row was written.
        for (std::size_t k = 0; k < std::size(retencoes); ++k) {
            const auto &r = retencoes[k];
            // The reduction of the base stands between the INSS and the IR.
            if (k == 1)
                Campo(tcDe2, "vRed", 1, 15, 0, moeda(item.vRed()));
            // The withheld value alone decides for the whole row: at zero or below, the base and
            // the rate are left out too, even if they are filled in.
            if (r.vValor > zero) {
                Campo(tcDe2, r.base, 1, 15, 1, moeda(r.vBase));
                Campo(tcDe2, r.aliquota, 1, 15, 1, moeda(r.vAliquota));
                Campo(tcDe2, r.valor, 1, 15, 1, moeda(r.vValor));
            }
        }
        Gerador.wGrupo(QStringLiteral("/serv"));
        // The withheld ISS goes in its own group, after serv is closed but still inside det. Its
        // base is the item's service value, not the BaseCalculo used for normal ISS.
        if (iss == irRetencao) {
            Gerador.wGrupo(QStringLiteral("ISSST"));
            Campo(tcDe2, "vBCST", 1, 15, 1, moeda(item.ValorServicos));
            Campo(tcDe2, "pISSST", 1, 15, 1, moeda(item.pISSST()));
            Campo(tcDe2, "vISSST", 1, 15, 1, moeda(item.vISSST()));
            Gerador.wGrupo(QStringLiteral("/ISSST"));
        }
        Gerador.wGrupo(QStringLiteral("/det"));
    }
}

// Writes the totals of the note. Most amounts come from the service's values, but the normal ISS
// comes from the sums left by GerarItens11, which must have run for the same note.
void TNFSeW_Infisc::GerarTotal11()
{
    const TNFSe &n = *NFSe;
    const TValores &v = n.Servico.Valores;
    const rtl::Currency zero;
    Gerador.wGrupo(QStringLiteral("total"));
    Campo(tcDe2, "vServ", 1, 15, 0, moeda(v.ValorServicos));
    Campo(tcDe2, "vDesc", 1, 15, 0, moeda(v.DescontoIncondicionado));
    Campo(tcDe2, "vtNF", 1, 15, 1, moeda(v.ValorServicos));
    Campo(tcDe2, "vtLiq", 1, 15, 1, moeda(v.ValorLiquidoNfse));
    // The group depends on the sum of the five taxes. With 15.00 of IR and the others at zero it
    // is opened, and vRetINSS is then the one field in it with a minimum occurrence of 1.
    if (v.ValorIr + v.ValorPis + v.ValorCofins + v.ValorCsll + v.ValorInss > zero) {
        Gerador.wGrupo(QStringLiteral("Ret"));
        Campo(tcDe2, "vRetIR", 1, 15, 0, moeda(v.ValorIr));
        Campo(tcDe2, "vRetPISPASEP", 1, 15, 0, moeda(v.ValorPis));
        Campo(tcDe2, "vRetCOFINS", 1, 15, 0, moeda(v.ValorCofins));
        Campo(tcDe2, "vRetCSLL", 1, 15, 0, moeda(v.ValorCsll));
        Campo(tcDe2, "vRetINSS", 1, 15, 1, moeda(v.ValorInss));
        Gerador.wGrupo(QStringLiteral("/Ret"));
    }
    // The same condition opens the faturas group in GerarDocumento11, so this total and the
    // invoices appear together or not at all.
    if (n.CondicaoPagamento.Parcelas.Count() > 0)
        Campo(tcDe2, "vtLiqFaturas", 1, 15, 1, moeda(v.ValorLiquidoNfse));
    if (v.ValorDespesasNaoTributaveis > zero)
        Campo(tcDe2, "vtDespesas", 1, 15, 1, moeda(v.ValorDespesasNaoTributaveis));
    // Withheld ISS takes its base and value from the service's values, normal ISS from the items'
    // sums. Any other setting writes no ISS group, just as the items then carry no ISS fields.
    if (v.IssRetido == irRetencao) {
        Gerador.wGrupo(QStringLiteral("ISS"));
        Campo(tcDe2, "vBCSTISS", 1, 15, 1, moeda(v.ValorServicos));
        Campo(tcDe2, "vSTISS", 1, 15, 1, moeda(v.ValorIssRetido));
        Gerador.wGrupo(QStringLiteral("/ISS"));
    } else if (v.IssRetido == irNormal) {
        Gerador.wGrupo(QStringLiteral("ISS"));
        Campo(tcDe2, "vBCISS", 1, 15, 0, moeda(SomaBaseISS));
        Campo(tcDe2, "vISS", 1, 15, 0, moeda(SomaValorISS));
        Gerador.wGrupo(QStringLiteral("/ISS"));
    }
    Gerador.wGrupo(QStringLiteral("/total"));
}
