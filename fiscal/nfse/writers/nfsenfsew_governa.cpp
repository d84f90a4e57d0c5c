/*
 * Writes one RPS as a LoteRps document of abbreviated tags. GerarXml opens the batch with the
 * provider's registration, file version and access key, then GerarRps calls the identification,
 * taker, service and item methods in element order. They share the generator and its current
 * Prefixo, which GerarRps and GerarItens switch between groups and values, so a method moved
 * elsewhere would write under another prefix. The note's municipality selects the version numbers,
 * and its collection regime selects which service elements appear.
 */
#include "nfsenfsew_governa.h"

#include "dfenfecomum.h"
#include "exceptions.h"
#include "formatting.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "nfsenfseg_blocos.h"

using dfenfecomum::moeda;
using namespace nfsenfsew_governa;

namespace {

// The municipality of version 4 files and version 5 printouts; every other
// one sends version 1 files and version 3 printouts.
bool municipioV4Governa(const TNFSe &n)
{
    // The comparison is on text, so the code must be stored as the plain number; an empty code
    // counts as another municipality.
    return n.PrestadorServico.Endereco.CodigoMunicipio == QString::number(nfseg::kMunicipioGovernaV4);
}

} // namespace

namespace nfsenfsew_governa {

// Only a conversion error leads to the fallback. A text that cannot be converted, with an emission
// date of 10/06/2024, yields 2024 and 06 in AnoCpt and MesCpt.
QDateTime DataCompetencia(const QString &competencia, const QDateTime &dataEmissao)
{
    try {
        return rtl::StrToDateTime(competencia);
    } catch (const rtl::EConvertError &) {
        // A month and year alone, or any other text, is no date: the
        // emission date's month is the competence.
    }
    // The zero date keeps the fallback valid: formatting an invalid QDateTime would give empty
    // text for both the year and the month.
    return dataEmissao.isValid() ? dataEmissao : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

} // namespace nfsenfsew_governa

QString TNFSeW_Governa::NomeClasse() const
{
    return QStringLiteral("TNFSeW_Governa");
}

QString TNFSeW_Governa::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

bool TNFSeW_Governa::GerarXml()
{
    const TNFSe &n = *NFSe;
    IniciarGeracao();
    // Has to be a named object: it lives until GerarXml returns and so spans all the amounts
    // written below, where a temporary would end on this line.
    const nfsenfsew::TSinalDecimal virgula(Gerador, QLatin1Char(','));
    Gerador.Prefixo = Prefixo4;

    Gerador.wGrupo(QStringLiteral("LoteRps"));
    Campo(tcStr, "CodCadBic", 1, 15, 1, n.Prestador.InscricaoMunicipal);
    Campo(tcStr, "VrsArq", 1, 1, 1, municipioV4Governa(n) ? QStringLiteral("4") : QStringLiteral("1"));
    // Minimum and maximum are both 30, so a key of any other length breaks the size rule.
    Campo(tcStr, "ChvAcs", 30, 30, 1, n.Prestador.ChaveAcesso);
    GerarRps();
    Gerador.wGrupo(QStringLiteral("/LoteRps"));

    Gerador.AjustarLayoutTXT(n.InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

// The two groups open under Prefixo4 and the values follow under Prefixo3. GerarItens must stay
// last, since it puts Prefixo4 back for the closing tags here and in GerarXml.
void TNFSeW_Governa::GerarRps()
{
    Gerador.wGrupo(QStringLiteral("Rps"));
    Gerador.wGrupo(QStringLiteral("InfRps"));
    Gerador.Prefixo = Prefixo3;
    GerarIdentificacao();
    GerarTomador();
    GerarServicoEValores();
    GerarItens();
    Gerador.wGrupo(QStringLiteral("/InfRps"));
    Gerador.wGrupo(QStringLiteral("/Rps"));
}

void TNFSeW_Governa::GerarIdentificacao()
{
    const TNFSe &n = *NFSe;
    Campo(tcStr, "NumRps", 1, 10, 1, n.IdentificacaoRps.Numero, QStringLiteral("Numero do RPS"));
    Campo(tcStr, "CodVer", 1, 10, 1, n.CodigoVerificacao);
    // Goes with VrsArq through the same test: file version 4 is sent with 5 here, file version 1
    // with 3.
    Campo(tcStr, "VrsImp", 1, 1, 1, municipioV4Governa(n) ? QStringLiteral("5") : QStringLiteral("3"));
}

void TNFSeW_Governa::GerarTomador()
{
    const TDadosTomador &t = NFSe->Tomador;
    const TEndereco &e = t.Endereco;
    // The document, phone and CEP are written as stored, so the caller has to supply bare digits:
    // "12345-678" has nine characters against the CEP's fixed eight.
    Campo(tcStr, "NumDocTmd", 11, 14, 1, t.IdentificacaoTomador.CpfCnpj);
    Campo(tcStr, "InsEstTmd", 1, 20, 1, t.IdentificacaoTomador.InscricaoEstadual);
    Campo(tcStr, "TlfTmd", 1, 11, 1, t.Contato.Telefone);
    Campo(tcStr, "InsMunTmd", 1, 20, 1, t.IdentificacaoTomador.InscricaoMunicipal);
    Campo(tcStr, "NomTmd", 5, 100, 1, t.RazaoSocial);
    Campo(tcStr, "DesEndTmd", 5, 100, 1, e.Endereco);
    Campo(tcStr, "NomBaiTmd", 1, 60, 1, e.Bairro);
    Campo(tcStr, "NomCidTmd", 1, 60, 1, e.xMunicipio);
    Campo(tcStr, "CodEstTmd", 2, 2, 1, e.UF);
    Campo(tcStr, "CEPTmd", 8, 8, 1, e.CEP);
    Campo(tcStr, "EmlTmd", 1, 50, 1, t.Contato.Email);
}

void TNFSeW_Governa::GerarServicoEValores()
{
    const TNFSe &n = *NFSe;
    const TDadosServico &s = n.Servico;
    const TValores &v = s.Valores;
    const QString regRec = RegRecToStr(n.RegRec);
    // Notes under a collection regime tell it with its competence and place;
    // the others give the taxation form and the kind of collection instead.
    const bool comRegime = !regRec.isEmpty();
    const QDateTime competencia = DataCompetencia(n.Competencia, n.DataEmissao);

    Campo(tcStr, "CodAti", 4, 10, 1, s.CodigoTributacaoMunicipio);
    Campo(tcDe2, "PerAlq", 1, 15, 1, v.Aliquota);
    if (comRegime) {
        // Sizes fit the codes, the four-digit year and the two-digit month.
        Campo(tcStr, "RegRec", 1, 2, 2, regRec);
        Campo(tcStr, "FrmRec", 1, 2, 1, FrmRecToStr(n.FrmRec));
        Campo(tcStr, "AnoCpt", 1, 4, 1, competencia.toString(QStringLiteral("yyyy")));
        Campo(tcStr, "MesCpt", 1, 2, 1, competencia.toString(QStringLiteral("MM")));
    } else {
        Campo(tcStr, "FrmTrb", 1, 2, 1, QStringLiteral("11"));
        Campo(tcStr, "TipRec", 1, 1, 1, n.TipoRecolhimento);
    }
    // The zero date stands in for a missing emission date, so DatEmsRps has eight characters
    // either way: "20240305" for 5 March 2024, "18991230" for none.
    const QDate emissao = n.DataEmissao.isValid() ? n.DataEmissao.date() : QDate(1899, 12, 30);
    Campo(tcStr, "DatEmsRps", 8, 8, 1, emissao.toString(QStringLiteral("yyyyMMdd")));
    // Always sent empty: the date is the provider's once it issues the NFS-e.
    // Its eight-character bound makes the empty element an alert.
    Campo(tcStr, "DatEmsNFSe", 8, 8, 1, QString());
    Campo(tcDe2, "VlrDed", 1, 16, 1, moeda(v.ValorDeducoes));
    Campo(tcDe2, "VlrDsc", 1, 16, 1, moeda(v.DescontoCondicionado));
    Campo(tcDe2, "VlrPIS", 1, 16, 1, moeda(v.ValorPis));
    Campo(tcDe2, "VlrINSS", 1, 16, 1, moeda(v.ValorInss));
    Campo(tcDe2, "VlrCofins", 1, 16, 1, moeda(v.ValorCofins));
    Campo(tcDe2, "VlrIR", 1, 16, 1, moeda(v.ValorIr));
    Campo(tcDe2, "VlrCSLL", 1, 16, 1, moeda(v.ValorCsll));
    Campo(tcDe2, "VlrOtrRtn", 1, 16, 1, moeda(v.VlrOtrRtn));
    Campo(tcStr, "DesOtrRtn", 1, 16, 1, v.DesOtrRtn);
    // The regime is tested a second time because these elements belong after the retentions, not
    // beside RegRec.
    if (comRegime) {
        // State and municipality fall back to the taker separately: a service with a state but no
        // municipality code sends its own state and the taker's municipality.
        const QString uf = s.UFPrestacao.isEmpty() ? n.Tomador.Endereco.UF : s.UFPrestacao;
        const QString municipio =
            s.CodigoMunicipio.isEmpty() ? n.Tomador.Endereco.CodigoMunicipio : s.CodigoMunicipio;
        Campo(tcStr, "EstServ", 1, 2, 2, uf);
        Campo(tcStr, "MunSvc", 1, 7, 2, municipio);
        Campo(tcDe2, "VlrRep", 1, 16, 1, moeda(v.VlrRep));
    }
    Campo(tcStr, "Obs", 1, 16, 1, n.OutrasInformacoes);
}

void TNFSeW_Governa::GerarItens()
{
    const TItemServicoCollection &itens = NFSe->Servico.ItemServico;
    Gerador.Prefixo = Prefixo4;
    // The list group is written even when the note has no items.
    Gerador.wGrupo(QStringLiteral("ItensRps"));
    for (int i = 0; i < itens.Count(); ++i) {
        const TItemServicoCollectionItem &item = *itens.GetItem(i);
        Gerador.Prefixo = Prefixo4;
        Gerador.wGrupo(QStringLiteral("ItemRps"));
        Gerador.Prefixo = Prefixo3;
        // Numbered from 1 by position: the third item, at index 2, is sent as 3. The two-character
        // bound covers 99 items.
        Campo(tcInt, "SeqItem", 1, 2, 1, i + 1);
        Campo(tcDe2, "QdeSvc", 1, 9, 1, moeda(item.Quantidade));
        Campo(tcDe2, "VlrUnt", 1, 16, 1, moeda(item.ValorUnitario));
        Campo(tcStr, "DesSvc", 0, 100, 1, item.Descricao);
        Gerador.Prefixo = Prefixo4;
        Gerador.wGrupo(QStringLiteral("/ItemRps"));
    }
    // Left at Prefixo4 on return, as GerarRps closes its groups without setting the prefix again.
    Gerador.Prefixo = Prefixo4;
    Gerador.wGrupo(QStringLiteral("/ItensRps"));
}
