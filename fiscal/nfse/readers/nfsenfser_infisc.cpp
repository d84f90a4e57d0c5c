// The NFS-e readers of the Infisc layout: the note as its providers return
// it, the elements of the RPS its writer writes (versions 1.00 and 1.1) and
// the note's own. The version is the provider's: ve110 reads the 1.1
// document, any other the 1.0 one.
#include "nfsenfser.h"

#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "strutils.h"

using dfenfecomum::digitos;

namespace {

// Gives 0 for a code that is empty, not a number or too large for an int, so a bad municipality
// code never stops the reading. InteiroInfisc is the strict counterpart, which raises instead.
// Here "4305108" gives 4305108 and "" gives 0.
int municipioInfisc(const QString &codigo)
{
    bool ok = false;
    const int n = codigo.toInt(&ok);
    return ok ? n : 0;
}

// Only a capital "S" cancels the note. The comparison is exact, so "s", "N" and an empty text all
// leave it normal.
TnfseStatusRPS anuladaInfisc(const QString &texto)
{
    return texto == QLatin1String("S") ? srCancelado : srNormal;
}

} // namespace

// Entry point of the layout. It returns false, with the note untouched, when the text holds
// neither mark of an Infisc note. The blank after infNFSe belongs to the text searched for, so
// that element counts only when something such as an attribute follows its name.
bool TNFSeR::LerNfseInfisc()
{
    // The group starts as the whole document because the 1.1 reader takes infAdicLT before it
    // extracts any group.
    Leitor.Grupo = Leitor.Arquivo;
    if (!Leitor.Arquivo.contains(QLatin1String("<NFS-e>")) &&
        !Leitor.Arquivo.contains(QLatin1String("<infNFSe ")))
        return false;
    return VersaoNFSe == TVersaoNFSe::ve110 ? LerNfseInfiscV11() : LerNfseInfiscV10();
}

// Strict whole number for elements that must be there. Blanks around the digits are dropped, so "
// 12 " gives 12, while an empty, non-numeric or overflowing text raises ConteudoInvalido with the
// tag and the text. Use it only where the absence of a number should stop the reading.
int TNFSeR::InteiroInfisc(const QString &tag) const
{
    const QString texto = rtl::Trim(Texto(tag));
    bool ok = false;
    const int n = texto.toInt(&ok);
    if (!ok)
        throw TLeitor::ConteudoInvalido(tag, texto);
    return n;
}

// Reads dEmi and hEmi from the group the caller has extracted, cutting them by position and not by
// a date format. "2024-03-15" and "14:30:59" give 15 March 2024 at 14:30:00: the seconds are
// dropped and the separators are not looked at, so "2024/03/15" reads the same. A text that makes
// no date or time raises ConteudoInvalido.
void TNFSeR::LerEmissaoInfisc()
{
    TNFSe &n = NFSe;
    const QString tagData = QStringLiteral("dEmi"), tagHora = QStringLiteral("hEmi");
    const QString data = Texto(tagData);
    // The text is the competence as it stands, whatever its conversion gives.
    n.Competencia = data;
    const QString hora = Texto(tagHora);
    // Cuts one number out of the text. Past the end of a short text the cut is empty, the
    // conversion fails and the exception carries the whole text, not just the piece.
    const auto parte = [](const QString &tag, const QString &texto, int inicio, int tamanho) {
        bool ok = false;
        const int v = texto.mid(inicio, tamanho).toInt(&ok);
        if (!ok)
            throw TLeitor::ConteudoInvalido(tag, texto);
        return v;
    };
    // The pieces can all be numbers and still make no day: "2024-02-30" passes the cuts and is
    // caught by the validity check that follows.
    const QDate dia(parte(tagData, data, 0, 4), parte(tagData, data, 5, 2), parte(tagData, data, 8, 2));
    if (!dia.isValid())
        throw TLeitor::ConteudoInvalido(tagData, data);
    // Same two steps as for the date: "25:10" cuts into numbers but is no time of day.
    const QTime momento(parte(tagHora, hora, 0, 2), parte(tagHora, hora, 3, 2));
    if (!momento.isValid())
        throw TLeitor::ConteudoInvalido(tagHora, hora);
    // Assigned last, so a failure above leaves the issue date the model had, though the competence
    // is already replaced.
    n.DataEmissao = QDateTime(dia, momento);
}

// Fills an address from the current group, so the caller must have extracted the address element
// first. Both versions share it; comPais is set only by the 1.1 reader, whose addresses also give
// the country.
void TNFSeR::LerEnderecoInfisc(TEndereco &e, bool comPais)
{
    e.Endereco = Texto(QStringLiteral("xLgr"));
    e.Numero = Texto(QStringLiteral("nro"));
    e.Complemento = Texto(QStringLiteral("xCpl"));
    e.Bairro = Texto(QStringLiteral("xBairro"));
    e.CodigoMunicipio = Texto(QStringLiteral("cMun"));
    e.UF = Texto(QStringLiteral("UF"));
    e.CEP = Texto(QStringLiteral("CEP"));
    // The municipality's name is looked up from its code and not read from the document. A code
    // that is no number is looked up as 0.
    e.xMunicipio = NomeMunicipioPorIbge(municipioInfisc(e.CodigoMunicipio));
    if (comPais) {
        e.CodigoPais = Leitor.rCampo(tcInt, QStringLiteral("cPais")).toInt();
        e.xPais = Texto(QStringLiteral("xPais"));
    }
}

// Reads the amounts of one item from the serv group the caller has extracted. The four withholding
// tags are parameters because the versions name them differently, for instance vRetIRF in 1.0 and
// vRetIR in 1.1, while vRetINSS is common to both.
void TNFSeR::LerValoresItemInfisc(TItemServicoCollectionItem &item, bool comValorTotal, const QString &tagIr,
                                  const QString &tagPis, const QString &tagCofins, const QString &tagCsll)
{
    item.Quantidade = rtl::Currency(Decimal(tcDe4, QStringLiteral("qTrib")));
    item.ValorUnitario = rtl::Currency(Decimal(tcDe3, QStringLiteral("vUnit")));
    // The total comes from the same vServ as ValorServicos below, read with three decimals.
    // Version 1.0 passes false and leaves ValorTotal as New gave it.
    if (comValorTotal)
        item.ValorTotal = rtl::Currency(Decimal(tcDe3, QStringLiteral("vServ")));
    item.ValorServicos = Moeda(QStringLiteral("vServ"));
    item.DescontoIncondicionado = Moeda(QStringLiteral("vDesc"));
    item.BaseCalculo = Moeda(QStringLiteral("vBCISS"));
    item.Aliquota = Decimal(tcDe2, QStringLiteral("pISS"));
    item.ValorIss = Moeda(QStringLiteral("vISS"));
    item.ValorIr = Moeda(tagIr);
    item.ValorPis = Moeda(tagPis);
    item.ValorCofins = Moeda(tagCofins);
    item.ValorCsll = Moeda(tagCsll);
    item.ValorInss = Moeda(QStringLiteral("vRetINSS"));
}

// Reads the 1.0 note group by group. A missing group is skipped and leaves the model's values, and
// the result is true whatever was found. Several tags, such as xNome, CNPJ and vServ, recur in
// different groups, so a field must be read while its own group is the extracted one.
bool TNFSeR::LerNfseInfiscV10()
{
    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    bool ok = false;
    VersaoXML = QStringLiteral("1");

    if (!Leitor.rExtrai(1, QStringLiteral("Id")).isEmpty()) {
        n.CodigoVerificacao = Texto(QStringLiteral("cNFS-e"));
        n.NaturezaOperacao = StrToNaturezaOperacao(ok, Texto(QStringLiteral("natOp")));
        n.SeriePrestacao = Texto(QStringLiteral("serie"));
        n.Numero = Texto(QStringLiteral("nNFS-e"));
        LerEmissaoInfisc();
        s.CodigoMunicipio = Texto(QStringLiteral("cMunFG"));
        n.ChaveNFSe = Texto(QStringLiteral("refNF"));
        n.Status = anuladaInfisc(Texto(QStringLiteral("anulada")));
        // The note's ID is the digits of the verification code, so that code has to be read first.
        n.InfID.ID = digitos(n.CodigoVerificacao);
        // First choice for the place of incidence: the municipality of the taxable event. The
        // total group below replaces it when ISS is withheld.
        s.MunicipioIncidencia = municipioInfisc(s.CodigoMunicipio);
    }

    if (!Leitor.rExtrai(1, QStringLiteral("emit")).isEmpty()) {
        TDadosPrestador &p = n.PrestadorServico;
        // The provider's CNPJ and municipal registration are kept in two places of the model, and
        // both are filled from a single reading so that they agree.
        n.Prestador.Cnpj = Texto(QStringLiteral("CNPJ"));
        p.IdentificacaoPrestador.Cnpj = n.Prestador.Cnpj;
        p.RazaoSocial = Texto(QStringLiteral("xNome"));
        n.Prestador.InscricaoMunicipal = Texto(QStringLiteral("IM"));
        p.IdentificacaoPrestador.InscricaoMunicipal = n.Prestador.InscricaoMunicipal;
        p.NomeFantasia = Texto(QStringLiteral("xFant"));
        // In this version the provider's telephone and e-mail are inside the address, so they are
        // read only when it exists. The 1.1 reader takes them from the provider's group itself.
        if (!Leitor.rExtrai(2, QStringLiteral("end")).isEmpty()) {
            LerEnderecoInfisc(p.Endereco, false);
            p.Contato.Telefone = Texto(QStringLiteral("fone"));
            p.Contato.Email = Texto(QStringLiteral("xEmail"));
        }
    }

    if (!Leitor.rExtrai(1, QStringLiteral("TomS")).isEmpty()) {
        TDadosTomador &t = n.Tomador;
        t.IdentificacaoTomador.CpfCnpj = Leitor.rCampoCNPJCPF();
        t.RazaoSocial = Texto(QStringLiteral("xNome"));
        t.IdentificacaoTomador.InscricaoMunicipal = Texto(QStringLiteral("IM"));
        // The taker's telephone and e-mail are those inside the address.
        if (!Leitor.rExtrai(2, QStringLiteral("ender")).isEmpty()) {
            LerEnderecoInfisc(t.Endereco, false);
            t.Contato.Telefone = Texto(QStringLiteral("fone"));
            t.Contato.Email = Texto(QStringLiteral("xEmail"));
        }
    }

    // Each det with a serv group appends one item to the list; a det without it adds nothing.
    // Items already in the model stay.
    Leitor.ParaCada(1, QStringLiteral("det"), [&] {
        if (Leitor.rExtrai(2, QStringLiteral("serv")).isEmpty())
            return;
        TItemServicoCollectionItem &item = *s.ItemServico.New();
        item.Codigo() = Texto(QStringLiteral("cServ"));
        item.Descricao = Texto(QStringLiteral("xServ"));
        // Code and description joined: "101" and "Consultoria" give "101 - Consultoria". Both
        // fields must be filled before this line.
        item.Discriminacao = item.Codigo() + QStringLiteral(" - ") + item.Descricao;
        LerValoresItemInfisc(item, false, QStringLiteral("vRetIRF"), QStringLiteral("vRetLei10833-PIS-PASEP"),
                             QStringLiteral("vRetLei10833-COFINS"), QStringLiteral("vRetLei10833-CSLL"));
    });

    if (!Leitor.rExtrai(1, QStringLiteral("total")).isEmpty()) {
        v.ValorServicos = Moeda(QStringLiteral("vServ"));
        v.DescontoIncondicionado = Moeda(QStringLiteral("vDesc"));
        v.ValorLiquidoNfse = Moeda(QStringLiteral("vtLiq"));
        if (!Leitor.rExtrai(2, QStringLiteral("ISS")).isEmpty()) {
            v.BaseCalculo = Moeda(QStringLiteral("vBCISS"));
            v.ValorIss = Moeda(QStringLiteral("vISS"));
            v.ValorIssRetido = Moeda(QStringLiteral("vSTISS"));
            // Only an amount above zero marks the ISS as withheld; otherwise IssRetido keeps the
            // model's value.
            if (v.ValorIssRetido > rtl::Currency()) {
                v.IssRetido = irRetencao;
                // Withheld ISS moves the incidence to the taker's municipality. This relies on the
                // TomS group having been read earlier; a taker's code that is no number gives 0.
                s.MunicipioIncidencia = municipioInfisc(n.Tomador.Endereco.CodigoMunicipio);
            }
        }
    }

    if (!Leitor.rExtrai(1, QStringLiteral("Observacoes")).isEmpty())
        n.OutrasInformacoes = Texto(QStringLiteral("xInf"));
    return true;
}

// Reads the 1.1 note, which adds to the 1.0 groups the expenses, the carrier, the invoices and the
// withheld totals. Missing groups are skipped as in 1.0, but the numbers read through
// InteiroInfisc are required once their group or item exists.
bool TNFSeR::LerNfseInfiscV11()
{
    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    VersaoXML = QStringLiteral("1.1");
    // Read before the first extraction, while the group is still the whole document.
    s.CodigoMunicipio = Texto(QStringLiteral("infAdicLT"));

    if (!Leitor.rExtrai(1, QStringLiteral("Id")).isEmpty()) {
        n.Numero = Texto(QStringLiteral("nNFS-e"));
        n.CodigoVerificacao = Texto(QStringLiteral("cNFS-e"));
        n.SeriePrestacao = Texto(QStringLiteral("serie"));
        // The model stands between the date and the time: a time that cannot
        // be read leaves it read.
        n.ModeloNFSe = Texto(QStringLiteral("mod"));
        LerEmissaoInfisc();
        n.Status = anuladaInfisc(Texto(QStringLiteral("anulada")));
        // Two separate elements feed the cancellation: "anulada" sets Status and "cancelada" sets
        // this flag, so the two can differ in the model.
        n.Cancelada = Texto(QStringLiteral("cancelada")) == QLatin1String("S") ? snSim : snNao;
        n.MotivoCancelamento = Texto(QStringLiteral("motCanc"));
        n.InfID.ID = digitos(n.CodigoVerificacao);
        n.ChaveNFSe = Texto(QStringLiteral("refNF"));
        // Only "2" means the note is not a production one; an empty text counts as production.
        n.Producao = Texto(QStringLiteral("ambienteEmi")) == QLatin1String("2") ? snNao : snSim;
    }

    if (!Leitor.rExtrai(1, QStringLiteral("prest")).isEmpty()) {
        TDadosPrestador &p = n.PrestadorServico;
        n.Prestador.Cnpj = Texto(QStringLiteral("CNPJ"));
        n.Prestador.InscricaoEstadual = Texto(QStringLiteral("IE"));
        p.RazaoSocial = Texto(QStringLiteral("xNome"));
        p.NomeFantasia = Texto(QStringLiteral("xFant"));
        n.Prestador.InscricaoMunicipal = Texto(QStringLiteral("IM"));
        p.IdentificacaoPrestador.Cnpj = n.Prestador.Cnpj;
        p.IdentificacaoPrestador.InscricaoMunicipal = n.Prestador.InscricaoMunicipal;
        p.IdentificacaoPrestador.InscricaoEstadual = n.Prestador.InscricaoEstadual;
        p.Contato.Telefone = Texto(QStringLiteral("fone"));
        p.Contato.Email = Texto(QStringLiteral("xEmail"));
        // Texts other than "1", "2" and "3" leave the special regime as the model has it.
        const QString regime = Texto(QStringLiteral("regimeTrib"));
        if (regime == QLatin1String("1"))
            n.RegimeEspecialTributacao = retSimplesNacional;
        else if (regime == QLatin1String("2"))
            n.RegimeEspecialTributacao = retMicroempresarioEmpresaPP;
        else if (regime == QLatin1String("3"))
            n.RegimeEspecialTributacao = retLucroReal;
        if (!Leitor.rExtrai(2, QStringLiteral("end")).isEmpty())
            LerEnderecoInfisc(p.Endereco, true);
    }

    if (!Leitor.rExtrai(1, QStringLiteral("TomS")).isEmpty()) {
        TDadosTomador &t = n.Tomador;
        t.IdentificacaoTomador.CpfCnpj = Leitor.rCampoCNPJCPF();
        t.RazaoSocial = Texto(QStringLiteral("xNome"));
        t.Contato.Email = Texto(QStringLiteral("xEmail"));
        t.IdentificacaoTomador.InscricaoEstadual = Texto(QStringLiteral("IE"));
        t.IdentificacaoTomador.InscricaoMunicipal = Texto(QStringLiteral("IM"));
        t.Contato.Telefone = Texto(QStringLiteral("fone"));
        if (!Leitor.rExtrai(2, QStringLiteral("ender")).isEmpty())
            LerEnderecoInfisc(t.Endereco, true);
    }

    // Zero marks the incidence as not found yet. Without this reset a value already in the model
    // would keep the items from setting it.
    s.MunicipioIncidencia = 0;
    Leitor.ParaCada(1, QStringLiteral("det"), [&] {
        if (Leitor.rExtrai(2, QStringLiteral("serv")).isEmpty())
            return;
        // The first item with a nonzero place of taxation decides for the whole note. With 0 in
        // the first item and 4305108 in the second the result is 4305108, and later items are not
        // even parsed for it. The check comes before New, so an unreadable number adds no item.
        if (s.MunicipioIncidencia == 0)
            s.MunicipioIncidencia = InteiroInfisc(QStringLiteral("localTributacao"));
        TItemServicoCollectionItem &item = *s.ItemServico.New();
        item.CodigoServicoMunicipal() = Texto(QStringLiteral("cServ"));
        item.CodigoServico116() = Texto(QStringLiteral("cLCServ"));
        item.Descricao = Texto(QStringLiteral("xServ"));
        item.Discriminacao = item.CodigoServicoMunicipal() + QStringLiteral(" - ") + item.Descricao;
        LerValoresItemInfisc(item, true, QStringLiteral("vRetIR"), QStringLiteral("vRetPISPASEP"),
                             QStringLiteral("vRetCOFINS"), QStringLiteral("vRetCSLL"));
        // The substitution values have a group of their own beside serv, so it is extracted only
        // after the serv fields have been read.
        if (!Leitor.rExtrai(2, QStringLiteral("ISSST")).isEmpty()) {
            item.pISSST() = Moeda(QStringLiteral("pISSST"));
            item.vISSST() = Moeda(QStringLiteral("vISSST"));
        }
    });

    if (!Leitor.rExtrai(1, QStringLiteral("despesas")).isEmpty()) {
        Leitor.ParaCada(2, QStringLiteral("despesa"), [&] {
            TDespesaCollectionItem &d = *n.Despesa->New();
            d.nItemDesp = Texto(QStringLiteral("nItemDesp"));
            d.xDesp = Texto(QStringLiteral("xDesp"));
            d.dDesp = LerData(QStringLiteral("dDesp"));
            d.vDesp = Moeda(QStringLiteral("vDesp"));
        });
    }

    // The tags of the totals repeat those of the items; the extraction of total is what makes them
    // the note's own.
    if (!Leitor.rExtrai(1, QStringLiteral("total")).isEmpty()) {
        v.ValorServicos = Moeda(QStringLiteral("vServ"));
        v.DescontoIncondicionado = Moeda(QStringLiteral("vDesc"));
        v.ValorLiquidoNfse = Moeda(QStringLiteral("vtLiq"));
        v.ValorDespesasNaoTributaveis = Moeda(QStringLiteral("vtDespesas"));
        if (!Leitor.rExtrai(2, QStringLiteral("ISS")).isEmpty()) {
            v.BaseCalculo = Moeda(QStringLiteral("vBCISS"));
            v.ValorIss = Moeda(QStringLiteral("vISS"));
            v.ValorIssRetido = Moeda(QStringLiteral("vSTISS"));
            if (v.ValorIssRetido > rtl::Currency())
                v.IssRetido = irRetencao;
        }
        // The federal withholdings of the note as a whole, under the same tag names as in the
        // items. They are taken as stated and not summed from the items.
        if (!Leitor.rExtrai(2, QStringLiteral("Ret")).isEmpty()) {
            v.ValorIr = Moeda(QStringLiteral("vRetIR"));
            v.ValorPis = Moeda(QStringLiteral("vRetPISPASEP"));
            v.ValorCofins = Moeda(QStringLiteral("vRetCOFINS"));
            v.ValorCsll = Moeda(QStringLiteral("vRetCSLL"));
            v.ValorInss = Moeda(QStringLiteral("vRetINSS"));
        }
    }

    if (!Leitor.rExtrai(1, QStringLiteral("transportadora")).isEmpty()) {
        TDadosTransportadora &t = n.Transportadora;
        t.xNomeTrans = Texto(QStringLiteral("xNomeTrans"));
        t.xCpfCnpjTrans = Texto(QStringLiteral("xCpfCnpjTrans"));
        t.xInscEstTrans = Texto(QStringLiteral("xInscEstTrans"));
        t.xPlacaTrans = Texto(QStringLiteral("xPlacaTrans"));
        t.xEndTrans = Texto(QStringLiteral("xEndTrans"));
        t.xMunTrans = Texto(QStringLiteral("xMunTrans"));
        t.xUfTrans() = Texto(QStringLiteral("xUfTrans"));
        // This code, the country's and the freight type must be numbers when the carrier's group
        // exists; an empty one raises ConteudoInvalido and ends the reading.
        t.cMunTrans = InteiroInfisc(QStringLiteral("cMunTrans"));
        t.cPaisTrans = InteiroInfisc(QStringLiteral("cPaisTrans"));
        // The number is the freight type's ordinal as it comes.
        t.vTipoFreteTrans = static_cast<TnfseTipoFrete>(InteiroInfisc(QStringLiteral("vTipoFreteTrans")));
    }

    if (!Leitor.rExtrai(1, QStringLiteral("faturas")).isEmpty()) {
        // One installment per fat element, appended to those the model holds. nFat must be a whole
        // number.
        Leitor.ParaCada(2, QStringLiteral("fat"), [&] {
            TParcelasCollectionItem &p = *n.CondicaoPagamento.Parcelas.New();
            p.Parcela = InteiroInfisc(QStringLiteral("nFat"));
            p.DataVencimento = LerData(QStringLiteral("dVenc"));
            p.Valor = Moeda(QStringLiteral("vFat"));
        });
    }

    // The additional texts are appended below, so whatever the model held is cleared first. Two
    // infAdic elements "A" and "B" give "AB", with no separator between them.
    n.OutrasInformacoes.clear();
    Leitor.ParaCada(1, QStringLiteral("infAdic"),
                    [&] { n.OutrasInformacoes += Texto(QStringLiteral("infAdic")); });
    return true;
}
