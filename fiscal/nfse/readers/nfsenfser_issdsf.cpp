// The readers of the DSF and Siat layouts: an RPS as their writer writes it
// (optionally behind the batch header), and an NFS-e as their providers
// return it. Both layouts read the same elements; only the values the NFS-e
// reader works out differ, as the layout's row says.
#include "nfsenfser.h"

#include "dfeauxiliar.h"
#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfsew_issdsf.h"

using dfenfecomum::digitos;
using namespace nfsenfsew_issdsf;

namespace {

// Letter case does not matter: "C" and "c" are cancelled, and any other text, an empty one
// included, is normal.
TnfseStatusRPS situacaoDSF(const QString &letra)
{
    return letra.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 ? srCancelado : srNormal;
}

// "R" is withheld; "A" and anything else is not.
SituacaoIssRetido recolhimentoDSF(const QString &letra)
{
    return letra.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0 ? irRetencao : irNormal;
}

// How a deduction is stated: as a percentage or as an amount, in any letter case. Any other text
// gives dpNenhum and raises nothing.
TnfseDeducaoPor deducaoPorDSF(const QString &texto)
{
    if (texto.compare(QLatin1String("Percentual"), Qt::CaseInsensitive) == 0)
        return dpPercentual;
    if (texto.compare(QLatin1String("Valor"), Qt::CaseInsensitive) == 0)
        return dpValor;
    return dpNenhum;
}

// The provider's two texts, in any letter case; any other text is none.
TnfseTipoDeducao tipoDeducaoDSF(const QString &texto)
{
    const struct
    {
        QLatin1String texto;
        TnfseTipoDeducao tipo;
    } tipos[] = {{QLatin1String("Despesas com Materiais"), tdMateriais},
                 {QLatin1String("Despesas com Sub-empreitada"), tdSubEmpreitada}};
    for (const auto &t : tipos)
        if (texto.compare(t.texto, Qt::CaseInsensitive) == 0)
            return t.tipo;
    return tdNenhum;
}

// Reads a tag of the current group as text for the functions outside the class, which get the
// reader as a parameter.
QString textoDSF(const TLeitor &l, const char *tag)
{
    return l.rCampo(tcStr, QString::fromLatin1(tag)).toString();
}

// What both readers take alike of the taker and the phones: the taker's
// identification, street, postal code and e-mail, and each phone joined from
// its area code and number.
void lerTomadorDSF(const TLeitor &l, TNFSe &n)
{
    // The taker's city is left out on purpose of this shared part: the RPS reader takes its name
    // and state from the document, while the NFS-e reader works them out from the code.
    TDadosTomador &t = n.Tomador;
    TEndereco &e = t.Endereco;
    t.IdentificacaoTomador.InscricaoMunicipal = textoDSF(l, "InscricaoMunicipalTomador");
    t.IdentificacaoTomador.CpfCnpj = textoDSF(l, "CPFCNPJTomador");
    t.RazaoSocial = textoDSF(l, "RazaoSocialTomador");
    e.TipoLogradouro = textoDSF(l, "TipoLogradouroTomador");
    e.Endereco = textoDSF(l, "LogradouroTomador");
    e.Numero = textoDSF(l, "NumeroEnderecoTomador");
    e.Complemento = textoDSF(l, "ComplementoEnderecoTomador");
    e.TipoBairro = textoDSF(l, "TipoBairroTomador");
    e.Bairro = textoDSF(l, "BairroTomador");
    e.CEP = textoDSF(l, "CEPTomador");
    t.Contato.Email = textoDSF(l, "EmailTomador");
    // Plain concatenation with no separator: "11" and "33334444" give "1133334444". With an empty
    // area code only the number remains.
    t.Contato.Telefone = textoDSF(l, "DDDTomador") + textoDSF(l, "TelefoneTomador");
    n.PrestadorServico.Contato.Telefone = textoDSF(l, "DDDPrestador") + textoDSF(l, "TelefonePrestador");
}

} // namespace

// Both layouts read an RPS identically, so no layout is passed on; only the NFS-e readers need it.
bool TNFSeR::LerRpsISSDSF()
{
    return LerRpsDSF();
}

bool TNFSeR::LerRpsSiat()
{
    return LerRpsDSF();
}

// The layout passed here selects the row that decides how the ISS and the calculation base are
// obtained.
bool TNFSeR::LerNfseISSDSF()
{
    return LerNfseDSF(loISSDSF);
}

bool TNFSeR::LerNfseSiat()
{
    return LerNfseDSF(loSiat);
}

// Reads the service, its taxation letters and the federal taxes for both readers. daNfse changes
// two things: whether an empty place of service or operation is passed over, and how operations A
// and B are told apart. The NFS-e case compares with the provider's municipality, which has to be
// in the model before the call.
void TNFSeR::LerServicoDSF(bool daNfse)
{
    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    bool ok = false;
    s.CodigoCnae = Texto(QStringLiteral("CodigoAtividade"));
    v.Aliquota = Decimal(tcDe3, QStringLiteral("AliquotaAtividade"));
    v.IssRetido = recolhimentoDSF(Texto(QStringLiteral("TipoRecolhimento")));
    // An NFS-e without the place of service leaves the model's; an RPS states it.
    const QString tagMunicipio = QStringLiteral("MunicipioPrestacao");
    // The document gives a SIAFI code, and the model keeps the IBGE one. For an RPS the conversion
    // is made even on an empty text.
    const QString municipio = Texto(tagMunicipio);
    if (!daNfse || !municipio.isEmpty())
        s.CodigoMunicipio = IbgeDoSiafi(tagMunicipio, municipio);

    // Raised to capitals because the comparisons below are exact; "a" and "A" then count alike.
    const QString o = Texto(QStringLiteral("Operacao")).toUpper();
    const QString t = Texto(QStringLiteral("Tributacao")).toUpper();
    n.TipoRecolhimento = Texto(QStringLiteral("TipoRecolhimento")).toUpper();
    const auto e = [](const QString &x, const char *letra) { return x == QLatin1String(letra); };

    // The nature of the operation where the letters tell it; else it stays.
    if (daNfse && o.isEmpty()) {
    } else if (e(o, "A") && e(t, "N")) {
        // Tested before the general A case, which would otherwise take this pair too: A with N
        // gives no7, while A with T in an RPS gives no1.
        n.NaturezaOperacao = no7;
    } else if (e(o, "A") || e(o, "B")) {
        // An NFS-e ignores the taxation letter here and compares municipalities: service in the
        // provider's own gives no1, elsewhere no2. It uses the code set above, or the model's when
        // the document gave none. An RPS goes by the letter, G or T, and any other letter leaves
        // the nature as it was.
        if (daNfse)
            n.NaturezaOperacao = s.CodigoMunicipio == n.PrestadorServico.Endereco.CodigoMunicipio ? no1 : no2;
        else if (e(t, "G"))
            n.NaturezaOperacao = no2;
        else if (e(t, "T"))
            n.NaturezaOperacao = no1;
    } else if (e(o, "C") && e(t, "C")) {
        // Operation C decides only together with taxation C or F; with other letters the nature is
        // not touched here.
        n.NaturezaOperacao = no3;
    } else if (e(o, "C") && e(t, "F")) {
        n.NaturezaOperacao = no4;
    }

    s.Operacao = StrToOperacaoServico(ok, o);
    s.Tributacao = StrToTributacaoServico(ok, t);
    // Taxation K prevails over whatever the operation gave, so A with K ends as no5. It applies
    // even to an NFS-e whose operation is empty.
    if (e(t, "K"))
        n.NaturezaOperacao = no5;
    // Unlike the nature of the operation, these three are set in either case, so an empty letter
    // resets them to snNao or retNenhum instead of keeping the model's values.
    n.OptanteSimplesNacional = e(t, "H") ? snSim : snNao;
    n.DeducaoMateriais = e(o, "B") ? snSim : snNao;
    n.RegimeEspecialTributacao = e(t, "M") ? retMicroempresarioIndividual : retNenhum;

    LerTributosFederais();
}

// Amounts and rates of the five federal taxes, as the document states them. No amount is worked
// out from its rate, and the amounts enter the net value only in the NFS-e reader.
void TNFSeR::LerTributosFederais()
{
    TValores &v = NFSe.Servico.Valores;
    v.ValorPis = Moeda(QStringLiteral("ValorPIS"));
    v.ValorCofins = Moeda(QStringLiteral("ValorCOFINS"));
    v.ValorInss = Moeda(QStringLiteral("ValorINSS"));
    v.ValorIr = Moeda(QStringLiteral("ValorIR"));
    v.ValorCsll = Moeda(QStringLiteral("ValorCSLL"));
    v.AliquotaPis = Moeda(QStringLiteral("AliquotaPIS"));
    v.AliquotaCofins = Moeda(QStringLiteral("AliquotaCOFINS"));
    v.AliquotaInss = Moeda(QStringLiteral("AliquotaINSS"));
    v.AliquotaIr = Moeda(QStringLiteral("AliquotaIR"));
    v.AliquotaCsll = Moeda(QStringLiteral("AliquotaCSLL"));
}

// Appends the items and adds their totals to ValorServicos. Callers must run it before they work
// out any value that depends on ValorServicos, and running it twice on one model would count the
// items twice.
void TNFSeR::LerItensDSF()
{
    TDadosServico &s = NFSe.Servico;
    // The Itens group serves only as a condition: without it no item is read and the value of the
    // services stays as it is.
    if (Leitor.rExtrai(1, QStringLiteral("Itens")).isEmpty())
        return;
    // Items are taken from the whole document, not from the group alone.
    Leitor.ParaCada(1, QStringLiteral("Item"), [&] {
        TItemServicoCollectionItem &item = *s.ItemServico.New();
        item.Descricao = Texto(QStringLiteral("DiscriminacaoServico"));
        item.Quantidade = Moeda(QStringLiteral("Quantidade"));
        item.ValorUnitario = Moeda(QStringLiteral("ValorUnitario"));
        item.ValorTotal = Moeda(QStringLiteral("ValorTotal"));
        item.Tributavel =
            Texto(QStringLiteral("Tributavel")).compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 ? snSim
                                                                                                      : snNao;
        // The stated total is summed, not quantity times unit price. Starting from 0, items of
        // 100.00 and 50.00 give 150.00; a value already in the model is the starting point
        // instead.
        s.Valores.ValorServicos += item.ValorTotal;
    });
}

// Reads an RPS with or without the batch header. When the RPS element is missing the result is
// still true, and what the header gave stays in the model.
bool TNFSeR::LerRpsDSF()
{
    TNFSe &n = NFSe;
    VersaoNFSe = TVersaoNFSe::ve100;

    if (!Leitor.rExtrai(1, QStringLiteral("Cabecalho")).isEmpty()) {
        // The sender of the batch is taken as the provider, and its document is stored in both
        // places where the model keeps the provider's CNPJ.
        const QString remetente = Texto(QStringLiteral("CPFCNPJRemetente"));
        n.PrestadorServico.IdentificacaoPrestador.Cnpj = remetente;
        n.Prestador.Cnpj = remetente;
        n.PrestadorServico.RazaoSocial = Texto(QStringLiteral("RazaoSocialRemetente"));
        const QString tagCidade = QStringLiteral("CodCidade");
        n.PrestadorServico.Endereco.CodigoMunicipio = IbgeDoSiafi(tagCidade, Texto(tagCidade));
    }

    if (Leitor.rExtrai(1, QStringLiteral("RPS")).isEmpty())
        return true;

    n.DataEmissaoRps = LerDataHora(QStringLiteral("DataEmissaoRPS"));
    // The situation of the RPS is its Status; the writer's SituacaoRPS is not read.
    n.Status = situacaoDSF(Texto(QStringLiteral("Status")));
    n.IdentificacaoRps.Numero = Texto(QStringLiteral("NumeroRPS"));
    n.IdentificacaoRps.Serie = Texto(QStringLiteral("SerieRPS"));
    n.IdentificacaoRps.Tipo = trRPS;
    // The ID is always rebuilt here from the digits of the RPS number; the NFS-e reader does so
    // only when the model has none.
    n.InfID.ID = digitos(n.IdentificacaoRps.Numero);
    n.SeriePrestacao = Texto(QStringLiteral("SeriePrestacao"));
    n.Prestador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipalPrestador"));

    TEndereco &e = n.Tomador.Endereco;
    lerTomadorDSF(Leitor, n);
    const QString tagCidade = QStringLiteral("CidadeTomador");
    // Converted whether or not the document gives a city, unlike in the NFS-e reader, which skips
    // an empty one.
    e.CodigoMunicipio = IbgeDoSiafi(tagCidade, Texto(tagCidade));
    e.xMunicipio = Texto(QStringLiteral("CidadeTomadorDescricao"));
    e.UF = Texto(QStringLiteral("Uf"));
    n.Tomador.IdentificacaoTomador.DocTomadorEstrangeiro = Texto(QStringLiteral("DocTomadorEstrangeiro"));

    LerServicoDSF(false);
    n.OutrasInformacoes = Texto(QStringLiteral("DescricaoRPS"));
    n.MotivoCancelamento = Texto(QStringLiteral("MotCancelamento"));
    n.IntermediarioServico.CpfCnpj = Texto(QStringLiteral("CpfCnpjIntermediario"));

    // The items read are added to the model's, and their totals to its
    // value of the services.
    TValores &v = n.Servico.Valores;
    // Must come before the net value, because the items are what adds to ValorServicos.
    LerItensDSF();

    // The federal taxes are not subtracted for an RPS. With services of 1000.00, an unconditional
    // discount of 50.00 and withheld ISS of 20.00 the net value is 930.00. The deductions,
    // discounts and withheld ISS are those the model already holds.
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);
    v.BaseCalculo = v.ValorLiquidoNfse;
    return true;
}

// Reads an NFS-e and then works out its values. The calculations at the end run even when none of
// the three elements is found, then on the model's own figures, and the result is always true.
bool TNFSeR::LerNfseDSF(TLayOutXML layout)
{
    const TLinhaISSDSF &linha = LinhaISSDSF(layout, Provedor);
    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;

    Leitor.Grupo = Leitor.Arquivo;
    const QString &a = Leitor.Arquivo;
    if (a.contains(QLatin1String("<Notas>")) || a.contains(QLatin1String("<Nota>")) ||
        a.contains(QLatin1String("<ConsultaNFSe>"))) {
        VersaoNFSe = TVersaoNFSe::ve100;
        n.Numero = Texto(QStringLiteral("NumeroNota"));
        // Two tags can carry the number, and the second is tried only when the first is empty. The
        // verification code below is read the same way.
        if (n.Numero.isEmpty())
            n.Numero = Texto(QStringLiteral("NumeroNFe"));
        n.NumeroLote = Texto(QStringLiteral("NumeroLote"));
        n.CodigoVerificacao = Texto(QStringLiteral("CodigoVerificacao"));
        if (n.CodigoVerificacao.isEmpty())
            n.CodigoVerificacao = Texto(QStringLiteral("CodigoVerificao"));
        n.DataEmissaoRps = LerDataHora(QStringLiteral("DataEmissaoRPS"));
        // The year and month of the RPS's date read as a date alone, whatever
        // the workstation's date format; a day/month/year text is no such date.
        const QDateTime competencia = LerData(QStringLiteral("DataEmissaoRPS"));
        // Year and month without a separator: 2024-03-15 gives "202403". When there is no valid
        // date the competence becomes empty.
        n.Competencia = competencia.isValid() ? competencia.toString(QStringLiteral("yyyyMM")) : QString();
        n.DataEmissao = LerDataHora(QStringLiteral("DataProcessamento"));
        // Without a valid processing date the note takes the RPS's date and time as its issue
        // date.
        if (!n.DataEmissao.isValid())
            n.DataEmissao = n.DataEmissaoRps;
        n.Status = situacaoDSF(Texto(QStringLiteral("SituacaoRPS")));
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("NumeroRPS"));
        n.IdentificacaoRps.Serie = Texto(QStringLiteral("SerieRPS"));
        n.IdentificacaoRps.Tipo = trRPS;
        // An ID already in the model is kept.
        if (n.InfID.ID.isEmpty())
            n.InfID.ID = digitos(n.IdentificacaoRps.Numero);
        n.SeriePrestacao = Texto(QStringLiteral("SeriePrestacao"));

        TEndereco &e = n.Tomador.Endereco;
        lerTomadorDSF(Leitor, n);
        const QString tagCidade = QStringLiteral("CidadeTomador");
        const QString cidade = Texto(tagCidade);
        if (!cidade.isEmpty()) {
            // The code comes first because the name and the state are derived from it. The state
            // is given by the first two digits of the IBGE code: 3550308 yields 35. If those are
            // not a number, 0 is passed on.
            e.CodigoMunicipio = IbgeDoSiafi(tagCidade, cidade);
            e.xMunicipio = NomeMunicipioPorIbge(CodigoMunicipioInteiro(tagCidade, e.CodigoMunicipio));
            e.UF = CodigoParaUF(rtl::StrToIntDef(e.CodigoMunicipio.left(2), 0));
        }

        LerServicoDSF(true);

        // The description goes to Discriminacao in an NFS-e, whereas the RPS reader puts it in
        // OutrasInformacoes; clearing that field keeps no older text there.
        n.OutrasInformacoes.clear();
        s.Discriminacao = Texto(QStringLiteral("DescricaoRPS"));
        s.CodigoTributacaoMunicipio = Texto(QStringLiteral("CodigoAtividade"));
        n.MotivoCancelamento = Texto(QStringLiteral("MotCancelamento"));
        n.IntermediarioServico.CpfCnpj = Texto(QStringLiteral("CPFCNPJIntermediario"));

        // The deductions and items read are added to the model's lists, and
        // the items' totals to its value of the services.
        if (!Leitor.rExtrai(1, QStringLiteral("Deducoes")).isEmpty()) {
            // The deductions are only listed. ValorDeducoes, which the net value and the base
            // subtract, is not summed from them.
            Leitor.ParaCada(1, QStringLiteral("Deducao"), [&] {
                TDeducaoCollectionItem &d = *s.Deducao.New();
                d.DeducaoPor = deducaoPorDSF(Texto(QStringLiteral("DeducaoPor")));
                d.TipoDeducao = tipoDeducaoDSF(Texto(QStringLiteral("TipoDeducao")));
                d.CpfCnpjReferencia = Texto(QStringLiteral("CPFCNPJReferencia"));
                d.NumeroNFReferencia = Texto(QStringLiteral("NumeroNFReferencia"));
                d.ValorTotalReferencia = Moeda(QStringLiteral("ValorTotalReferencia"));
                d.PercentualDeduzir = Moeda(QStringLiteral("PercentualDeduzir"));
                d.ValorDeduzir = Moeda(QStringLiteral("ValorDeduzir"));
            });
        }
        // Has to precede the calculations below, which start from the value of the services.
        LerItensDSF();
    }
    // Works out the ISS when the layout's row asks for it, the rate is positive and either ISS
    // value is zero. One zero is enough: with ValorIss filled and ValorIssRetido at zero, ValorIss
    // is still replaced.
    if (linha.issDerivado && (v.ValorIssRetido == rtl::Currency() || v.ValorIss == rtl::Currency()) &&
        v.Aliquota > 0) {
        // The rate is a percentage: 1000.00 at 5 gives 50.00. It is stored as withheld only if
        // TipoRecolhimento was "R".
        const rtl::Currency iss(v.ValorServicos.toDouble() * v.Aliquota / 100);
        if (v.IssRetido == irRetencao)
            v.ValorIssRetido = iss;
        v.ValorIss = iss;
    }
    // Comes after the ISS so that a derived withheld amount is subtracted. Services of 1000.00
    // with PIS of 6.50 and withheld ISS of 50.00 leave 943.50.
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr +
                                            v.ValorCsll + v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);
    // With derived ISS the base ignores taxes and withholdings and takes off only the deductions
    // and the unconditional discount: 1000.00 less a discount of 100.00 is 900.00. Otherwise the
    // base equals the net value.
    v.BaseCalculo = linha.issDerivado ? v.ValorServicos - (v.ValorDeducoes + v.DescontoIncondicionado)
                                      : v.ValorLiquidoNfse;
    return true;
}
