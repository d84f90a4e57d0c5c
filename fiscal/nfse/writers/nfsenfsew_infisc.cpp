/*
 * Builds an NFS-e document, taking the 1.00 path for ve100 and the 1.1 path for any other version.
 * GerarDocumento100 calls the section methods in element order, and each appends to the shared
 * Gerador. The item loop also adds up SomaBaseISS and SomaValorISS, which the totals then print,
 * so items must be written before totals. Methods taking a versao100 or xMunComUF flag hold the
 * elements common to both versions, and some of them leave groups open for their caller to finish.
 * The free functions at the top derive codes and municipality names from the note's values.
 */
#include "nfsenfsew_infisc.h"

#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "strutils.h"

using dfenfecomum::moeda;

namespace nfsenfsew_infisc {

QString CodigoNFSe(const QString &chave)
{
    // The index counts from 0, so a key of 39 characters yields its last nine, one of 35 yields
    // five, and one of 30 or fewer yields an empty text.
    return chave.mid(30, 9);
}

QString RegimeTributacao(TnfseRegimeEspecialTributacao regime)
{
    switch (regime) {
    case retMicroempresarioEmpresaPP:
        return QStringLiteral("2");
    case retLucroReal:
    case retLucroPresumido:
        return QStringLiteral("3");
    // retSimplesNacional falls here too; GerarItens100 tests for that regime itself.
    default:
        return QStringLiteral("1");
    }
}

QString MunicipioComUF(int codigo)
{
    return NomeMunicipioPorIbge(codigo);
}

QString MunicipioComUF(const QString &codigo)
{
    bool ok = false;
    const int n = codigo.toInt(&ok);
    // Empty or non-numeric text is looked up as 0, which names no municipality and gives an empty
    // result.
    return MunicipioComUF(ok ? n : 0);
}

// Cuts at the first slash, so "Campo Bom/RS" gives "Campo Bom". A text without a slash, such as
// the empty result for an unknown code, gives an empty name.
QString MunicipioSemUF(const QString &codigo)
{
    const QString nome = MunicipioComUF(codigo);
    const qsizetype barra = nome.indexOf(QLatin1Char('/'));
    return barra < 0 ? QString() : nome.left(barra);
}

} // namespace nfsenfsew_infisc

using namespace nfsenfsew_infisc;

namespace {

// The municipality whose place of payment the layout names by hand.
constexpr int kMunicipioCampoBom = 4303905;

} // namespace

QString TNFSeW_Infisc::NomeClasse() const
{
    return QStringLiteral("TNFSeW_Infisc");
}

QString TNFSeW_Infisc::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

// False means that alerts were listed; the document has still been written to its end.
bool TNFSeW_Infisc::GerarXml()
{
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    // Replaces whatever ID the note held with the NFS-e number, not the RPS number. It has to
    // precede AjustarLayoutTXT, and ObterNomeArquivo depends on it as well.
    NFSe->InfID.ID = NFSe->Numero;
    if (VersaoNFSe == TVersaoNFSe::ve100)
        GerarDocumento100();
    else
        GerarDocumento11();
    Gerador.AjustarLayoutTXT(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

void TNFSeW_Infisc::GerarDocumento100()
{
    const TNFSe &n = *NFSe;
    Gerador.wGrupo(QStringLiteral("NFS-e"));
    // The version attribute travels inside the group name, so the closing call further down gives
    // the bare name.
    Gerador.wGrupo(QStringLiteral("infNFSe versao=\"1.00\""));
    GerarId(true);
    GerarPrestador(true);
    GerarTomador100();
    // The test is on the layout's code, not on the enum value: only a note whose setting converts
    // to "1" gets the construction site group.
    if (EmpreitadaGlobalToStr(n.EmpreitadaGlobal) == QLatin1String("1"))
        GerarDadosDaObra();
    // The carrier's document decides: a carrier with a name but no document is left out entirely.
    if (!n.Transportadora.xCpfCnpjTrans.isEmpty())
        GerarTransportadora();
    // Must run before GerarTotal100, because it resets and fills the two ISS sums printed there.
    GerarItens100();
    GerarTotal100();
    if (n.CondicaoPagamento.Parcelas.Count() > 0)
        GerarCobranca100();
    // A text of blanks alone writes no group. The cut works on the untrimmed text, so leading
    // blanks count: of 130 characters the first 100 are sent, which keeps within the bound.
    if (!rtl::Trim(n.OutrasInformacoes).isEmpty()) {
        Gerador.wGrupo(QStringLiteral("Observacoes"));
        Campo(tcStr, "xinf", 1, 100, 1, n.OutrasInformacoes.left(100));
        Gerador.wGrupo(QStringLiteral("/Observacoes"));
    }
    Gerador.wGrupo(QStringLiteral("/infNFSe"));
    Gerador.wGrupo(QStringLiteral("/NFS-e"));
}

void TNFSeW_Infisc::GerarId(bool versao100)
{
    const TNFSe &n = *NFSe;
    Gerador.wGrupo(QStringLiteral("Id"));
    // The code is cut out of the key, whereas nNFS-e takes Numero and refNF the whole key; without
    // a key both cNFS-e and refNF are empty.
    Campo(tcStr, "cNFS-e", 1, 9, 1, CodigoNFSe(n.ChaveNFSe));
    if (versao100)
        Campo(tcStr, "natOp", 1, 50, 1, NaturezaOperacaoToStr(n.NaturezaOperacao));
    Campo(tcStr, "mod", 1, 2, 1, n.ModeloNFSe);
    Campo(tcStr, "serie", 1, 3, 1, n.SeriePrestacao);
    Campo(tcStr, "nNFS-e", 1, 9, 1, n.Numero);
    // Date and time are split from one field: 5 March 2024 at 14:07:30 gives "2024-03-05" and
    // "14:07", the seconds being dropped. An invalid date gives two empty texts.
    Campo(tcStr, "dEmi", 1, 10, 1, n.DataEmissao.toString(QStringLiteral("yyyy-MM-dd")));
    Campo(tcStr, "hEmi", 1, 10, 1, n.DataEmissao.toString(QStringLiteral("HH:mm")));
    Campo(tcStr, "tpNF", 1, 1, 1, QStringLiteral("1"));
    if (versao100)
        Campo(tcStr, "cMunFG", 1, 7, 1, n.Servico.CodigoMunicipio);
    Campo(tcStr, "refNF", 1, 39, 1, n.ChaveNFSe);
    Campo(tcStr, "tpEmis", 1, 1, 1, TipoEmissaoNFSeToStr(n.TipoEmissao));
    // Without versao100 the Id group is still open on return, and the 1.1 caller has to close it
    // after adding its own elements.
    if (versao100) {
        Campo(tcStr, "anulada", 1, 1, 1, QStringLiteral("N"));
        Gerador.wGrupo(QStringLiteral("/Id"));
    }
}

// The provider: emit in 1.00, prest in 1.1, which adds the e-mail and the
// state registration, drops the complement and puts the phone after the
// address.
void TNFSeW_Infisc::GerarPrestador(bool versao100)
{
    const TNFSe &n = *NFSe;
    const TDadosPrestador &p = n.PrestadorServico;
    const TEndereco &e = p.Endereco;
    const QString grupo = versao100 ? QStringLiteral("emit") : QStringLiteral("prest");
    Gerador.wGrupo(grupo);
    // CNPJ and registrations come from Prestador, while names, address and contact come from
    // PrestadorServico, so both records must be filled.
    Campo(tcStr, "CNPJ", 1, 14, 1, n.Prestador.Cnpj);
    Campo(tcStr, "xNome", 1, 100, 1, p.RazaoSocial);
    Campo(tcStr, "xFant", 1, 60, 1, p.NomeFantasia);
    Campo(tcStr, "IM", 1, 15, 1, n.Prestador.InscricaoMunicipal);
    if (!versao100)
        Campo(tcStr, "xEmail", 1, 50, 1, p.Contato.Email);
    Gerador.wGrupo(QStringLiteral("end"));
    Campo(tcStr, "xLgr", 1, 100, 1, e.Endereco);
    Campo(tcStr, "nro", 1, 15, 1, e.Numero);
    if (versao100)
        Campo(tcStr, "xCpl", 1, 100, 1, e.Complemento);
    Campo(tcStr, "xBairro", 1, 100, 1, e.Bairro);
    Campo(tcStr, "cMun", 1, 7, 1, e.CodigoMunicipio);
    // The name is looked up from the code and xMunicipio is not read; a code outside the table
    // leaves xMun empty.
    Campo(tcStr, "xMun", 1, 60, 1, MunicipioSemUF(e.CodigoMunicipio));
    Campo(tcStr, "UF", 1, 2, 1, e.UF);
    Campo(tcStr, "CEP", 1, 8, 1, e.CEP);
    Campo(tcInt, "cPais", 1, 100, 1, e.CodigoPais);
    Campo(tcStr, "xPais", 1, 100, 1, e.xPais);
    if (versao100)
        Campo(tcStr, "fone", 1, 100, 1, p.Contato.Telefone);
    Gerador.wGrupo(QStringLiteral("/end"));
    if (!versao100) {
        Campo(tcStr, "fone", 1, 100, 1, p.Contato.Telefone);
        Campo(tcStr, "IE", 1, 15, 1, n.Prestador.InscricaoEstadual);
    }
    Campo(tcStr, "regimeTrib", 1, 1, 1, RegimeTributacao(n.RegimeEspecialTributacao));
    // Built from the same variable as the opening tag, so the pair matches in both versions.
    Gerador.wGrupo(QLatin1Char('/') + grupo);
}

// Returns with TomS and ender both open. The caller adds its remaining address elements, closes
// ender, adds the contact data and then closes TomS, as GerarTomador100 does.
void TNFSeW_Infisc::GerarTomadorAteCEP(bool xMunComUF)
{
    const TDadosTomador &t = NFSe->Tomador;
    const TEndereco &e = t.Endereco;
    // Told by its length and written as given, punctuation and all.
    const QString &documento = t.IdentificacaoTomador.CpfCnpj;
    Gerador.wGrupo(QStringLiteral("TomS"));
    // Eleven characters select CPF and any other length CNPJ, so a taker without a document gets
    // an empty CNPJ element.
    if (documento.size() == 11)
        Campo(tcStr, "CPF", 1, 11, 1, documento);
    else
        Campo(tcStr, "CNPJ", 1, 14, 1, documento);
    Campo(tcStr, "xNome", 1, 100, 1, t.RazaoSocial);
    Gerador.wGrupo(QStringLiteral("ender"));
    Campo(tcStr, "xLgr", 1, 100, 1, e.Endereco);
    Campo(tcStr, "nro", 1, 15, 1, e.Numero);
    Campo(tcStr, "xCpl", 1, 100, 1, e.Complemento);
    Campo(tcStr, "xBairro", 1, 100, 1, e.Bairro);
    Campo(tcStr, "cMun", 1, 7, 1, e.CodigoMunicipio);
    // With the flag the state is part of the name, as in "Campo Bom/RS"; without it only "Campo
    // Bom" is written.
    Campo(tcStr, "xMun", 1, 60, 1,
          xMunComUF ? MunicipioComUF(e.CodigoMunicipio) : MunicipioSemUF(e.CodigoMunicipio));
    Campo(tcStr, "UF", 1, 2, 1, e.UF);
    Campo(tcStr, "CEP", 1, 8, 1, e.CEP);
}

void TNFSeW_Infisc::GerarTomador100()
{
    const TNFSe &n = *NFSe;
    const TDadosTomador &t = n.Tomador;
    GerarTomadorAteCEP(true);
    // Country code and name are constants here; the country in the taker's address is not read.
    Campo(tcStr, "cPais", 1, 4, 1, QStringLiteral("1058"));
    Campo(tcStr, "xPais", 1, 100, 1, QStringLiteral("Brasil"));
    Campo(tcStr, "fone", 1, 100, 1, t.Contato.Telefone);
    Gerador.wGrupo(QStringLiteral("/ender"));
    Campo(tcStr, "xEmail", 1, 100, 1, t.Contato.Email);
    Campo(tcStr, "IM", 1, 15, 1, t.IdentificacaoTomador.InscricaoMunicipal);
    // Zero means that no place of taxation was given, and Praca is then left out. Campo Bom is
    // tested first because its text takes a hyphen, where the table lookup would give a slash.
    const int praca = n.Servico.MunicipioIncidencia;
    if (praca == kMunicipioCampoBom)
        Campo(tcStr, "Praca", 1, 60, 1, QStringLiteral("Campo Bom-RS"));
    else if (praca != 0)
        Campo(tcStr, "Praca", 1, 60, 1, MunicipioComUF(praca));
    Gerador.wGrupo(QStringLiteral("/TomS"));
}

// Zero and negative amounts write neither element, so a text never appears without its value. Both
// the items and the totals rely on this instead of testing each amount themselves.
void TNFSeW_Infisc::GerarRetencao(const char *tagTexto, const char *texto, const char *tagValor,
                                  rtl::Currency valor)
{
    if (valor <= rtl::Currency())
        return;
    // The literals hold accented letters in UTF-8; decoded this way, "Retenção IRRF" counts 13
    // characters and not its 15 bytes.
    Campo(tcStr, tagTexto, 1, kTamanhoTextoRetencao, 1, QString::fromUtf8(texto));
    Campo(tcDe2, tagValor, 1, 15, 1, moeda(valor));
}

void TNFSeW_Infisc::GerarItens100()
{
    const TNFSe &n = *NFSe;
    // Either sign of the simplified regime, the special regime or the option flag, gives 1 and
    // makes the base, rate and ISS elements required; otherwise 0 leaves them optional.
    const int ocorrenciaISS =
        n.RegimeEspecialTributacao == retSimplesNacional || n.OptanteSimplesNacional == snSim ? 1 : 0;
    // The sums are members and outlast a call, so without this reset a second generation would add
    // to the first one's totals.
    SomaBaseISS = rtl::Currency();
    SomaValorISS = rtl::Currency();
    for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
        const TItemServicoCollectionItem &item = *n.Servico.ItemServico.GetItem(i);
        Gerador.wGrupo(QStringLiteral("det"));
        Campo(tcStr, "nItem", 1, kTamanhoNumeroItem, 1, QString::number(i + 1));
        Gerador.wGrupo(QStringLiteral("serv"));
        Campo(tcStr, "cServ", 1, kTamanhoCodigoServico, 1, item.CodigoServicoMunicipal());
        QString descricao = item.Descricao;
        // The service list code is appended to the text: "Reparo" with "14.01" becomes "Reparo
        // (Class.: 14.01)". The addition counts towards the bound of 120.
        if (!n.Servico.ItemListaServico.isEmpty())
            descricao += QStringLiteral(" (Class.: ") + n.Servico.ItemListaServico + QLatin1Char(')');
        Campo(tcStr, "xServ", 1, 120, 1, descricao);
        Campo(tcStr, "uTrib", 1, 6, 1, QStringLiteral("UN"));
        Campo(tcDe2, "qTrib", 1, 15, 1, moeda(item.Quantidade));
        // The unit price has three decimals, where the other amounts of the item have two.
        Campo(tcDe3, "vUnit", 1, 15, 1, moeda(item.ValorUnitario));
        Campo(tcDe2, "vServ", 1, 15, 0, moeda(item.ValorServicos));
        Campo(tcDe2, "vDesc", 1, 15, 0, moeda(item.DescontoIncondicionado));
        Campo(tcDe2, "vBCISS", 1, 15, ocorrenciaISS, moeda(item.BaseCalculo));
        Campo(tcDe2, "pISS", 1, 15, ocorrenciaISS, item.Aliquota);
        Campo(tcDe2, "vISS", 1, 15, ocorrenciaISS, moeda(item.ValorIss));
        // Added for each item whatever ocorrenciaISS says, so the totals do not depend on which
        // ISS elements the items show.
        SomaBaseISS += item.BaseCalculo;
        SomaValorISS += item.ValorIss;
        Campo(tcDe2, "pRed", 1, 15, 0, moeda(rtl::Currency()));
        Campo(tcDe2, "vRed", 1, 15, 0, moeda(rtl::Currency()));
        // INSS has a value but no text element at item level, so it cannot go through
        // GerarRetencao as it does in the totals.
        if (item.ValorInss > rtl::Currency())
            Campo(tcDe2, "vRetINSS", 1, 15, 1, moeda(item.ValorInss));
        GerarRetencao("xRetIRF", "Retenção IRRF", "vRetIRF", item.ValorIr);
        GerarRetencao("xRetLei10833-PIS-PASEP", "Retenção PIS", "vRetLei10833-PIS-PASEP", item.ValorPis);
        GerarRetencao("xRetLei10833-COFINS", "Retenção COFINS", "vRetLei10833-COFINS", item.ValorCofins);
        GerarRetencao("xRetLei10833-CSLL", "Retenção CSLL", "vRetLei10833-CSLL", item.ValorCsll);
        Gerador.wGrupo(QStringLiteral("/serv"));
        // ISSST is a sibling of serv inside det, so it has to wait until serv is closed.
        if (item.vISSST() > rtl::Currency()) {
            Gerador.wGrupo(QStringLiteral("ISSST"));
            Campo(tcDe2, "vISSST", 1, 15, 0, moeda(item.vISSST()));
            Gerador.wGrupo(QStringLiteral("/ISSST"));
        }
        Gerador.wGrupo(QStringLiteral("/det"));
    }
}

// Mixes two sources: service value, discount, net value and retentions come from the note's own
// totals, while the ISS base and amount come from the sums left by GerarItens100.
void TNFSeW_Infisc::GerarTotal100()
{
    const TValores &v = NFSe->Servico.Valores;
    const rtl::Currency zero;
    Gerador.wGrupo(QStringLiteral("total"));
    Campo(tcDe2, "vServ", 1, 15, 0, moeda(v.ValorServicos));
    Campo(tcDe2, "vDesc", 1, 15, 0, moeda(v.DescontoIncondicionado));
    Campo(tcDe2, "vOutro", 1, 15, 0, moeda(zero));
    // vtNF and vtLiq both take the net value.
    Campo(tcDe2, "vtNF", 1, 15, 1, moeda(v.ValorLiquidoNfse));
    Campo(tcDe2, "vtLiq", 1, 15, 1, moeda(v.ValorLiquidoNfse));
    Campo(tcDe2, "totalAproxTribServ", 1, 15, 0, moeda(zero));
    // Keeps an empty Ret group out of the document. With 15.00 of IR and nothing else the group
    // opens and holds the IRRF pair alone.
    if (v.ValorIr + v.ValorPis + v.ValorCofins + v.ValorCsll + v.ValorInss > zero) {
        Gerador.wGrupo(QStringLiteral("Ret"));
        GerarRetencao("xRetIRF", "Retenção IRRF", "vRetIRF", v.ValorIr);
        GerarRetencao("xRetLei10833-PIS-PASEP", "Retenção PIS", "vRetLei10833-PIS-PASEP", v.ValorPis);
        GerarRetencao("xRetLei10833-COFINS", "Retenção COFINS", "vRetLei10833-COFINS", v.ValorCofins);
        GerarRetencao("xRetLei10833-CSLL", "Retenção CSLL", "vRetLei10833-CSLL", v.ValorCsll);
        GerarRetencao("xRetINSS", "Retenção INSS", "vRetINSS", v.ValorInss);
        Gerador.wGrupo(QStringLiteral("/Ret"));
    }
    Gerador.wGrupo(QStringLiteral("ISS"));
    Campo(tcDe2, "vBCISS", 1, 15, 0, moeda(SomaBaseISS));
    Campo(tcDe2, "vISS", 1, 15, 0, moeda(SomaValorISS));
    Campo(tcDe2, "vBCSTISS", 1, 15, 0, moeda(zero));
    // Taken from the note's withheld ISS, not summed from the items.
    Campo(tcDe2, "vSTISS", 1, 15, 0, moeda(v.ValorIssRetido));
    Gerador.wGrupo(QStringLiteral("/ISS"));
    Gerador.wGrupo(QStringLiteral("/total"));
}

// Writes the cobr group without checking for installments; GerarDocumento100 calls it only when
// there is at least one.
void TNFSeW_Infisc::GerarCobranca100()
{
    const TCondicaoPagamento &c = NFSe->CondicaoPagamento;
    Gerador.wGrupo(QStringLiteral("cobr"));
    for (int i = 0; i < c.Parcelas.Count(); ++i) {
        const TParcelasCollectionItem &p = *c.Parcelas.GetItem(i);
        Gerador.wGrupo(QStringLiteral("dup"));
        // The number is the one stored in the installment, not its position in the list.
        Campo(tcStr, "nDup", 1, 9, 1, QString::number(p.Parcela));
        Campo(tcDat, "dVenc", 1, 15, 1, p.DataVencimento, QStringLiteral("Data de emissão"));
        Campo(tcDe2, "vDup", 1, 15, 1, moeda(p.Valor));
        Campo(tcStr, "bBol", 1, 1, 1, QStringLiteral("2"));
        Gerador.wGrupo(QStringLiteral("/dup"));
    }
    Gerador.wGrupo(QStringLiteral("/cobr"));
}

// GerarDocumento100 decides whether this group appears; nothing is tested here, so its required
// elements are written even for empty site data.
void TNFSeW_Infisc::GerarDadosDaObra()
{
    const TDadosConstrucaoCivil &c = NFSe->ConstrucaoCivil;
    Gerador.wGrupo(QStringLiteral("dadosDaObra"));
    Campo(tcStr, "xLogObra", 1, 100, 1, c.xLogObra());
    Campo(tcStr, "xComplObra", 1, 100, 1, c.xComplObra());
    Campo(tcStr, "vNumeroObra", 1, 6, 1, c.vNumeroObra());
    Campo(tcStr, "xBairroObra", 1, 100, 1, c.xBairroObra());
    Campo(tcStr, "xCepObra", 1, 8, 1, c.xCepObra());
    Campo(tcStr, "cCidadeObra", 1, 7, 1, c.cCidadeObra());
    // Looked up from the city code just written, so an unknown code leaves the name empty.
    Campo(tcStr, "xCidadeObra", 1, 60, 1, MunicipioSemUF(c.cCidadeObra()));
    Campo(tcStr, "xUfObra", 1, 2, 1, c.xUfObra());
    Campo(tcInt, "cPaisObra", 1, 100, 1, c.cPaisObra());
    Campo(tcStr, "xPaisObra", 1, 100, 1, c.xPaisObra);
    // From here to numeroMatri the occurrence is 0: the registration numbers are optional, unlike
    // the address above.
    Campo(tcStr, "numeroArt", 1, 12, 0, c.Art);
    Campo(tcStr, "numeroCei", 1, 12, 0, c.nCei());
    Campo(tcStr, "numeroProj", 1, 15, 0, c.nProj());
    Campo(tcStr, "numeroMatri", 1, 15, 0, c.nMatri());
    Gerador.wGrupo(QStringLiteral("/dadosDaObra"));
}

void TNFSeW_Infisc::GerarTransportadora()
{
    const TDadosTransportadora &t = NFSe->Transportadora;
    Gerador.wGrupo(QStringLiteral("transportadora"));
    Campo(tcStr, "xNomeTrans", 1, 100, 1, t.xNomeTrans);
    Campo(tcStr, "xCpfCnpjTrans", 1, 14, 1, t.xCpfCnpjTrans);
    Campo(tcStr, "xInscEstTrans", 1, 15, 1, t.xInscEstTrans);
    Campo(tcStr, "xPlacaTrans", 1, 7, 1, t.xPlacaTrans);
    Campo(tcStr, "xEndTrans", 1, 100, 1, t.xEndTrans);
    Campo(tcInt, "cMunTrans", 1, 7, 1, t.cMunTrans);
    // The carrier's municipality name is written as stored, with no lookup from cMunTrans, so the
    // caller must keep the two in agreement.
    Campo(tcStr, "xMunTrans", 1, 60, 1, t.xMunTrans);
    Campo(tcStr, "xUfTrans", 1, 2, 1, t.xUfTrans());
    Campo(tcInt, "cPaisTrans", 1, 4, 1, t.cPaisTrans);
    Campo(tcStr, "xPaisTrans", 1, 100, 1, t.xPaisTrans);
    Campo(tcInt, "vTipoFreteTrans", 1, 1, 1, TipoFreteNFSeToStr(t.vTipoFreteTrans));
    Gerador.wGrupo(QStringLiteral("/transportadora"));
}
