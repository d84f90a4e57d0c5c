// The readers of the Agili layout: an RPS as its writer writes it and an
// NFS-e as its providers return it, each in version 1.00 (ve100, the
// layout's own negative codes in Codigo groups) or version 2 (any other
// version). The code tables are the writer's, read in the other direction.
#include "nfsenfser.h"

#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfsew_agili.h"
#include "nfseservicos.h"
#include "strutils.h"

using dfenfecomum::digitos;
using namespace nfsenfsew_agili;

namespace {

// Fills the NFSe model from the XML held by Leitor, by cutting a block with rExtrai and reading
// elements from the block last cut. That cut is state shared by the methods and their helpers, so
// order matters: a block's own elements are read before a block inside it is cut, and a new cut at
// level 1 replaces the one before. Both readers go through the item list before the declaration's
// fields, because the last item gives the CNAE and service code stored with them; the RPS and the
// taker follow. A missing block is skipped, not refused.
QString textoAgili(const TLeitor &l, const QString &tag)
{
    return l.rCampo(tcStr, tag).toString();
}

// The caller's field type decides how the text is converted: tcDe2 for item values, tcDe3 for the
// RPS's ISS, tcDe6 for quantities. The result passes through a double before it becomes Currency.
rtl::Currency moedaAgili(const TLeitor &l, TdfeTipoCampo tipo, const QString &tag)
{
    return rtl::Currency(l.rCampo(tipo, tag).toDouble());
}

// A municipality element read as a number: its digits, 0 when it has none.
int municipioAgili(const TLeitor &l, const QString &tag)
{
    return l.rCampo(tcInt, tag).toInt();
}

// The municipality of an address: a code shorter than seven characters
// keeps its first two and makes five digits of the rest (0 when that is no
// number), "51123" giving "5100123"; then its name.
void completarMunicipioAgili(TEndereco &e)
{
    // An empty code takes this path too: no characters are kept, the rest counts as 0, and the
    // code becomes "00000". Codes of seven characters or more stay as read.
    if (e.CodigoMunicipio.size() < 7)
        e.CodigoMunicipio = e.CodigoMunicipio.left(2) +
                            QStringLiteral("%1").arg(rtl::StrToIntDef(e.CodigoMunicipio.mid(2, 5), 0), 5, 10,
                                                     QLatin1Char('0'));
    // Looked up after the completion above, so that "51123" is sought as 5100123. A code that is
    // no number is sought as 0.
    e.xMunicipio = NomeMunicipioPorIbge(rtl::StrToIntDef(e.CodigoMunicipio, 0));
}

// The RPS reader's form of an item's LC 116 code: two digits, ".", two
// digits; a code below 100 is a group and reads as its first item.
QString itemLei116Agili(const QString &texto)
{
    bool ok = false;
    qlonglong n = digitos(texto).toLongLong(&ok);
    if (!ok)
        n = 0;
    // 7 becomes 701 and ends as "07.01", 14 becomes 1401 and ends as "14.01", while 1401 is left
    // alone. Text without a usable number counts as 0, becomes 1 and ends as "00.01".
    if (n < 100)
        n = n * 100 + 1;
    // Zeros on the left give the four digits that the cut after the second one relies on: 701 is
    // "0701" before it is split.
    const QString codigo = QString::number(n).rightJustified(4, QLatin1Char('0'));
    return codigo.left(2) + QLatin1Char('.') + codigo.mid(2, 2);
}

// A yes/no element of the layout: "0" is no; "1" and any other code, an
// absent element included, is yes, the table's first value.
void simNaoAgili(const TLeitor &l, const QString &tag, TnfseSimNao &valor)
{
    valor = AgiliStrToSimNao(textoAgili(l, tag));
}

// The ISS-withheld flag: "0" is none; "1" and any other code, an absent
// flag included, puts the ISS as withheld.
void lerIssRetidoAgili(const TLeitor &l, const QString &tag, TValores &v, bool zerarQuandoNao)
{
    // ValorIss must be set before this call, since the withheld value is a copy of it: an ISS of
    // 50.00 with flag "1" gives 50.00 withheld. With "0" the old value stays unless zerarQuandoNao
    // is true, so a caller passing false has to clear the field itself.
    if (AgiliStrToSimNao(textoAgili(l, tag)) == snSim)
        v.ValorIssRetido = v.ValorIss;
    else if (zerarQuandoNao)
        v.ValorIssRetido = rtl::Currency();
}

// The provider's number in the NFS-e: its CNPJ, else its CPF.
QString cnpjOuCpfAgili(const TLeitor &l)
{
    const QString cnpj = textoAgili(l, QStringLiteral("Cnpj"));
    return cnpj.isEmpty() ? textoAgili(l, QStringLiteral("Cpf")) : cnpj;
}

// The items of ListaServico; the CNAE (1.00) and the LC 116 code of the last
// item go to cnae and codigoItem. The RPS reader stores the code in its
// two-digit form, the NFS-e reader as read. Returns whether the list exists.
bool lerItensAgili(TLeitor &l, TNFSe &n, bool v100, bool normalizar, QString &cnae, QString &codigoItem,
                   rtl::Currency *soma)
{
    // This cut takes level 1, so a caller that needs the declaration afterwards has to cut it
    // again. Without the list, cnae, codigoItem and soma keep the values the caller gave them.
    if (l.rExtrai(1, QStringLiteral("ListaServico")).isEmpty())
        return false;
    // Each DadosServico is appended to the items the model already holds. ValorUnitario and
    // ValorTotal are not set here; the NFS-e reader works them out once the sum of the list is
    // known.
    l.ParaCada(2, QStringLiteral("DadosServico"), [&] {
        TItemServicoCollectionItem &item = *n.Servico.ItemServico.New();
        item.Descricao = textoAgili(l, QStringLiteral("Discriminacao"));
        item.Discriminacao = item.Descricao;
        item.ValorServicos = moedaAgili(l, tcDe2, QStringLiteral("ValorServico"));
        item.DescontoIncondicionado = moedaAgili(l, tcDe2, QStringLiteral("ValorDesconto"));
        item.Quantidade = moedaAgili(l, tcDe6, QStringLiteral("Quantidade"));
        // In version 2 cnae is left untouched, so the callers, who start with an empty string,
        // store an empty CNAE.
        if (v100)
            cnae = textoAgili(l, QStringLiteral("CodigoCnae"));
        // The caller gets the code as read even when the item is normalized: with "1401" in the
        // RPS the item holds "14.01" and codigoItem stays "1401". Each round overwrites it, which
        // is why the last item wins.
        codigoItem = textoAgili(l, QStringLiteral("ItemLei116"));
        item.CodigoServico116() = normalizar ? itemLei116Agili(codigoItem) : codigoItem;
        // The sum is added to what the caller passes in, so it has to start at zero. The RPS
        // reader passes no sum.
        if (soma)
            *soma += item.ValorServicos;
    });
    return true;
}

// ItemListaServico must be stored before this call, since its digits are the lookup key. The flag
// chooses which of the two lookups supplies the description.
void descricaoDoItemAgili(TNFSe &n, bool tabServicosExt)
{
    const QString chave = digitos(n.Servico.ItemListaServico);
    n.Servico.DescricaoItemListaServico() =
        tabServicosExt ? BuscarTabServicos(chave) : DescricaoItemListaServico(chave);
}

// Numero, Serie and Tipo of the IdentificacaoRps block in Grupo, and the ID
// they make; manterId: an ID already set stays.
void lerIdentificacaoRpsAgili(const TLeitor &l, TNFSe &n, bool v100, bool manterId)
{
    TIdentificacaoRps &r = n.IdentificacaoRps;
    r.Numero = textoAgili(l, QStringLiteral("Numero"));
    r.Serie = textoAgili(l, QStringLiteral("Serie"));
    const QString tipo = textoAgili(l, QStringLiteral("Tipo"));
    bool ok = false;
    // Version 1.00 has its own type codes, so each version goes through its own conversion table.
    r.Tipo = v100 ? AgiliStrToTipoRPS(tipo) : StrToTipoRPS(ok, tipo);
    // Number "123" and series "A" make the ID "123A". The RPS reader rebuilds it every time; the
    // NFS-e reader passes manterId as true and fills it only when it is empty.
    if (!manterId || n.InfID.ID.isEmpty())
        n.InfID.ID = digitos(r.Numero) + r.Serie;
}

// The taker from the DadosTomador block just cut at level nivel: name, the
// state registration (comInscricaoEstadual), the address with the
// municipality of tagMunicipio, completed and named, the provider's UF when
// it has none; then its identification and contact from inside the block.
void lerTomadorAgili(TLeitor &l, TNFSe &n, int nivel, bool comInscricaoEstadual, const char *tagMunicipio)
{
    // The block's direct elements are read first, because the cuts further down move the reading
    // into IdentificacaoTomador and Contato, where the name and address would no longer be found.
    TDadosTomador &t = n.Tomador;
    TEndereco &e = t.Endereco;
    const auto texto = [&l](const char *tag) { return textoAgili(l, QString::fromLatin1(tag)); };
    t.RazaoSocial = texto("RazaoSocial");
    if (comInscricaoEstadual)
        t.IdentificacaoTomador.InscricaoEstadual = texto("InscricaoEstadual");
    e.TipoLogradouro = texto("TipoLogradouro");
    e.Endereco = texto("Logradouro");
    e.Numero = texto("Numero");
    e.Complemento = texto("Complemento");
    e.Bairro = texto("Bairro");
    e.CodigoMunicipio = texto(tagMunicipio);
    e.UF = texto("Uf");
    e.CEP = texto("Cep");
    // Needs the code just read, and replaces it with its completed form besides setting the name.
    completarMunicipioAgili(e);
    // The provider's address has to be in the model by now. The NFS-e reader fills it from
    // DadosPrestador before it comes here; the RPS reader does not read that address, so there the
    // UF is whatever the model already held.
    if (e.UF.isEmpty())
        e.UF = n.PrestadorServico.Endereco.UF;

    // The identification and the contact are siblings one level below the taker, so the second cut
    // replaces the first without losing the taker's block.
    if (!l.rExtrai(nivel + 1, QStringLiteral("IdentificacaoTomador")).isEmpty()) {
        t.IdentificacaoTomador.InscricaoMunicipal = texto("InscricaoMunicipal");
        if (!l.rExtrai(nivel + 2, QStringLiteral("CpfCnpj")).isEmpty()) {
            // The CPF comes first and the CNPJ is read only when it is empty, the reverse of the
            // order used for the provider in cnpjOuCpfAgili.
            const QString cpf = texto("Cpf");
            t.IdentificacaoTomador.CpfCnpj = cpf.isEmpty() ? texto("Cnpj") : cpf;
        }
    }
    if (!l.rExtrai(nivel + 1, QStringLiteral("Contato")).isEmpty()) {
        t.Contato.Telefone = texto("Telefone");
        t.Contato.Email = texto("Email");
    }
}

} // namespace

bool TNFSeR::LerRpsAgili()
{
    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    const bool v100 = VersaoNFSe == TVersaoNFSe::ve100;
    QString cnae, codigoItem;

    // Read before the declaration because the list is cut at level 1 as well. The last item's
    // codes wait in the two local strings until the declaration's fields are stored.
    lerItensAgili(Leitor, n, v100, true, cnae, codigoItem, nullptr);

    // In 1.00 these values sit in groups of their own, each cut at level 1 and read through its
    // Codigo element. An absent group leaves the model's value as it was. They come before the
    // declaration is cut, since each cut would displace it.
    if (v100) {
        if (!Leitor.rExtrai(1, QStringLiteral("ResponsavelISSQN")).isEmpty())
            s.ResponsavelRetencao = AgiliStrToResponsavelRetencao(Texto(QStringLiteral("Codigo")));
        if (!Leitor.rExtrai(1, QStringLiteral("RegimeEspecialTributacao")).isEmpty())
            n.RegimeEspecialTributacao = AgiliStrToRegimeEspecialTributacao(Texto(QStringLiteral("Codigo")));
        if (!Leitor.rExtrai(1, QStringLiteral("ExigibilidadeISSQN")).isEmpty())
            s.ExigibilidadeISS = AgiliStrToExigibilidadeISS(Texto(QStringLiteral("Codigo")));
        if (!Leitor.rExtrai(1, QStringLiteral("MunicipioIncidencia")).isEmpty()) {
            const int municipio = municipioAgili(Leitor, QStringLiteral("CodigoMunicipioIBGE"));
            s.CodigoMunicipio = QString::number(municipio);
            // The RPS reader sets the country only together with a 1.00 MunicipioIncidencia group;
            // version 2 leaves it alone.
            s.CodigoPais = 1058;
            s.MunicipioIncidencia = municipio;
        }
    }

    // Without the declaration the reading ends here and still counts as done, keeping the items
    // and the 1.00 groups already stored. From here to the cut of Rps, the elements read belong to
    // this block.
    if (Leitor.rExtrai(1, QStringLiteral("InfDeclaracaoPrestacaoServico")).isEmpty())
        return true;

    bool ok = false;
    simNaoAgili(Leitor, QStringLiteral("OptanteSimplesNacional"), n.OptanteSimplesNacional);
    if (v100) {
        n.NfseSubstituida = Texto(QStringLiteral("NfseSubstituida"));
        simNaoAgili(Leitor, QStringLiteral("IncentivoFiscal"), n.IncentivadorCultural);
    } else {
        // Version 2 has these as plain elements of the declaration, with the general code tables
        // in place of the Agili ones.
        n.RegimeEspecialTributacao =
            StrToRegimeEspecialTributacao(ok, Texto(QStringLiteral("RegimeEspecialTributacao")));
        s.ResponsavelRetencao = StrToResponsavelRetencao(ok, Texto(QStringLiteral("ResponsavelRetencao")));
        s.ExigibilidadeISS = StrToExigibilidadeISS(ok, Texto(QStringLiteral("ExigibilidadeIss")));
        const int municipio = municipioAgili(Leitor, QStringLiteral("MunicipioIncidencia"));
        s.CodigoMunicipio = QString::number(municipio);
        s.MunicipioIncidencia = municipio;
    }
    simNaoAgili(Leitor, QStringLiteral("Producao"), n.Producao);
    // The activity only under its general tag, whatever the municipality's.
    s.CodigoTributacaoMunicipio = Texto(QStringLiteral("CodigoAtividadeEconomica"));
    s.CodigoCnae = cnae;
    // Stored before the description is looked up, because descricaoDoItemAgili takes its key from
    // this field. It is the code as the XML gives it, without the two-digit form the items
    // received.
    s.ItemListaServico = codigoItem;
    descricaoDoItemAgili(n, TabServicosExt);

    s.NumeroProcesso = Texto(v100 ? QStringLiteral("BeneficioProcesso") : QStringLiteral("NumeroProcesso"));
    v.ValorServicos = Moeda(QStringLiteral("ValorServicos"));
    v.DescontoIncondicionado = Moeda(QStringLiteral("ValorDescontos"));
    v.ValorPis = Moeda(QStringLiteral("ValorPis"));
    v.ValorCofins = Moeda(QStringLiteral("ValorCofins"));
    v.ValorInss = Moeda(QStringLiteral("ValorInss"));
    v.ValorIr = Moeda(v100 ? QStringLiteral("ValorIrrf") : QStringLiteral("ValorIr"));
    v.ValorCsll = Moeda(QStringLiteral("ValorCsll"));
    v.VlrOtrRtn = Moeda(QStringLiteral("ValorOutrasRetencoes"));
    v.BaseCalculo =
        Moeda(v100 ? QStringLiteral("ValorBaseCalculoISSQN") : QStringLiteral("ValorBaseCalculoIss"));
    v.Aliquota = Decimal(tcDe3, v100 ? QStringLiteral("AliquotaISSQN") : QStringLiteral("Aliquota"));
    // Read with tcDe3 through moedaAgili, where the amounts around it use Moeda.
    v.ValorIss =
        moedaAgili(Leitor, tcDe3, v100 ? QStringLiteral("ValorISSQNCalculado") : QStringLiteral("ValorIss"));
    // Comes after ValorIss, which it copies. True makes a "0" clear the withheld value, as nothing
    // has reset it before.
    lerIssRetidoAgili(Leitor, v100 ? QStringLiteral("ISSQNRetido") : QStringLiteral("IssRetido"), v, true);
    v.ValorLiquidoNfse = Moeda(QStringLiteral("ValorLiquido"));
    if (v100)
        n.OutrasInformacoes = Texto(QStringLiteral("Observacao"));

    // The first cut at level 2: the declaration's own elements had to be read above. Its single
    // date serves as the emission date of both the RPS and the document.
    if (!Leitor.rExtrai(2, QStringLiteral("Rps")).isEmpty()) {
        n.DataEmissaoRps = LerData(QStringLiteral("DataEmissao"));
        n.DataEmissao = LerData(QStringLiteral("DataEmissao"));
        if (!Leitor.rExtrai(3, QStringLiteral("IdentificacaoRps")).isEmpty())
            lerIdentificacaoRpsAgili(Leitor, n, v100, false);
    }

    // Cut at level 2 again, beside Rps and inside the same declaration. The three values go both
    // to the provider's data and to n.Prestador, so that the two agree.
    if (!Leitor.rExtrai(2, QStringLiteral("IdentificacaoPrestador")).isEmpty()) {
        TIdentificacaoPrestador &p = n.PrestadorServico.IdentificacaoPrestador;
        p.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
        p.ChaveAcesso = Texto(QStringLiteral("ChaveDigital"));
        // A provider identified by its CPF has no CNPJ here.
        p.Cnpj = Texto(QStringLiteral("Cnpj"));
        n.Prestador.InscricaoMunicipal = p.InscricaoMunicipal;
        n.Prestador.ChaveAcesso = p.ChaveAcesso;
        n.Prestador.Cnpj = p.Cnpj;
    }

    // The taker is optional and comes last; without it what was read so far stands.
    if (Leitor.rExtrai(2, QStringLiteral("DadosTomador")).isEmpty())
        return true;
    // Both versions read the taker's municipality as CodigoMunicipioIBGE.
    lerTomadorAgili(Leitor, n, 2, true, "CodigoMunicipioIBGE");
    return true;
}

bool TNFSeR::LerNfseAgili()
{
    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    const bool v100 = VersaoNFSe == TVersaoNFSe::ve100;
    // Besides answering whether there is a declaration, this leaves it cut at level 1 for the
    // reads that follow. The second name is tried only when the first is not found. It is called
    // again further down, after other blocks have taken level 1.
    const auto declaracao = [this] {
        return !Leitor.rExtrai(1, QStringLiteral("InfDeclaracaoPrestacaoServico")).isEmpty() ||
               !Leitor.rExtrai(1, QStringLiteral("DeclaracaoPrestacaoServico")).isEmpty();
    };
    QString cnae, codigoItem;
    rtl::Currency soma;
    bool ok = false;

    // The note's total is needed ahead of the other declaration values, because the items below
    // are interpreted by comparing their sum with it.
    if (declaracao())
        v.ValorServicos = Moeda(QStringLiteral("ValorServicos"));

    if (lerItensAgili(Leitor, n, v100, false, cnae, codigoItem, &soma)) {
        for (int i = 0; i < s.ItemServico.Count(); ++i) {
            TItemServicoCollectionItem &item = *s.ItemServico.GetItem(i);
            // The sum tells whether ValorServico is a total or a unit price. Items of 100.00
            // (quantity 2) and 50.00 (quantity 1) add up to 150.00. If the note's total is 150.00
            // they are totals, and the first has a unit price of 50.00. If it is 250.00 they are
            // taken as unit prices, and the first totals 200.00.
            if (soma == v.ValorServicos) {
                // The items' values are their totals.
                item.ValorTotal = item.ValorServicos;
                // A quantity of zero gives a unit price of zero and avoids the division.
                item.ValorUnitario = item.Quantidade == rtl::Currency()
                                         ? rtl::Currency()
                                         : item.ValorServicos / item.Quantidade;
            } else {
                item.ValorUnitario = item.ValorServicos;
                item.ValorTotal = item.ValorUnitario * item.Quantidade;
            }
        }
    }

    if (!Leitor.rExtrai(1, QStringLiteral("Nfse")).isEmpty()) {
        n.Numero = Texto(QStringLiteral("Numero"));
        n.CodigoVerificacao = Texto(QStringLiteral("CodigoAutenticidade"));
        // Read here because Competencia is later derived from this date.
        n.DataEmissao = LerDataHora(QStringLiteral("DataEmissao"));
        // In 1.00 these two elements are taken from the declaration instead, further down.
        if (VersaoNFSe == TVersaoNFSe::ve200) {
            n.NfseSubstituida = Texto(QStringLiteral("NfseSubstituida"));
            n.OutrasInformacoes = Texto(QStringLiteral("Observacao"));
        }
    }

    if (!Leitor.rExtrai(1, QStringLiteral("SituacaoNfse")).isEmpty()) {
        n.Situacao = Texto(QStringLiteral("Codigo"));
        // A code that is no whole number raises the conversion error.
        const int situacao = rtl::StrToInt(n.Situacao);
        // Only these two codes change Cancelada; with any other number it keeps its value. The
        // reason is read while the SituacaoNfse block is still the one cut.
        if (situacao == -2) {
            n.Cancelada = snSim;
            n.MotivoCancelamento = Texto(QStringLiteral("MotivoCancelamento"));
        } else if (situacao == -8) {
            n.Cancelada = snNao;
        }
    }

    // The code's tag depends on the version, as it does for the provider and the taker in this
    // reader.
    if (!Leitor.rExtrai(1, QStringLiteral("IdentificacaoOrgaoGerador")).isEmpty()) {
        n.OrgaoGerador.CodigoMunicipio =
            Texto(v100 ? QStringLiteral("CodigoMunicipioIBGE") : QStringLiteral("CodigoMunicipio"));
        n.OrgaoGerador.Uf = Texto(QStringLiteral("Uf"));
    }

    TDadosPrestador &ps = n.PrestadorServico;
    // The name and address are read before Contato is cut inside the block. The UF stored here is
    // also the fallback for a taker who has none.
    if (!Leitor.rExtrai(1, QStringLiteral("DadosPrestador")).isEmpty()) {
        ps.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
        ps.NomeFantasia = Texto(QStringLiteral("NomeFantasia"));
        TEndereco &e = ps.Endereco;
        e.TipoLogradouro = Texto(QStringLiteral("TipoLogradouro"));
        e.Endereco = Texto(QStringLiteral("Logradouro"));
        e.Numero = Texto(QStringLiteral("Numero"));
        e.Complemento = Texto(QStringLiteral("Complemento"));
        e.Bairro = Texto(QStringLiteral("Bairro"));
        const QString tagMunicipio =
            v100 ? QStringLiteral("CodigoMunicipioIBGE") : QStringLiteral("CodigoMunicipio");
        e.CodigoMunicipio = Texto(tagMunicipio);
        e.CodigoPais =
            Leitor.rCampo(tcInt, v100 ? QStringLiteral("CodigoPaisBacen") : QStringLiteral("CodigoPais"))
                .toInt();
        e.UF = Texto(QStringLiteral("Uf"));
        e.CEP = Texto(QStringLiteral("Cep"));
        completarMunicipioAgili(e);
        if (!Leitor.rExtrai(2, QStringLiteral("Contato")).isEmpty()) {
            ps.Contato.Telefone = Texto(QStringLiteral("Telefone"));
            ps.Contato.Email = Texto(QStringLiteral("Email"));
        }
    }

    TIdentificacaoPrestador &ip = ps.IdentificacaoPrestador;
    if (!Leitor.rExtrai(1, QStringLiteral("IdentificacaoPrestador")).isEmpty()) {
        // The key is not taken from the XML: 32 asterisks replace any key the identification held,
        // and the copy below passes them on to n.Prestador.
        ip.ChaveAcesso = QString(32, QLatin1Char('*'));
        ip.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
        ip.Cnpj = cnpjOuCpfAgili(Leitor);
    }
    // The provider of the note becomes the model's, its identification's
    // credentials (the masked key among them) with it; the token stays.
    TIdentificacaoPrestador &p = n.Prestador;
    // Copied even when the note has no IdentificacaoPrestador block; n.Prestador then gets what
    // the identification already held. The fields go one by one because assigning the whole record
    // would replace the token too.
    p.Cnpj = ip.Cnpj;
    p.InscricaoMunicipal = ip.InscricaoMunicipal;
    p.Senha = ip.Senha;
    p.FraseSecreta = ip.FraseSecreta;
    p.InscricaoEstadual = ip.InscricaoEstadual;
    p.ChaveAcesso = ip.ChaveAcesso;
    p.Key = ip.Key;
    p.Auth = ip.Auth;
    p.RequestId = ip.RequestId;
    p.Ccm = ip.Ccm;

    // As in the RPS reader, each group is cut at level 1, so these reads have to come before the
    // declaration is cut for good.
    if (v100) {
        if (!Leitor.rExtrai(1, QStringLiteral("RegimeEspecialTributacao")).isEmpty())
            n.RegimeEspecialTributacao = AgiliStrToRegimeEspecialTributacao(Texto(QStringLiteral("Codigo")));
        if (!Leitor.rExtrai(1, QStringLiteral("ResponsavelISSQN")).isEmpty())
            s.ResponsavelRetencao = AgiliStrToResponsavelRetencao(Texto(QStringLiteral("Codigo")));
        if (!Leitor.rExtrai(1, QStringLiteral("ExigibilidadeISSQN")).isEmpty())
            s.ExigibilidadeISS = AgiliStrToExigibilidadeISS(Texto(QStringLiteral("Codigo")));
        if (!Leitor.rExtrai(1, QStringLiteral("MunicipioIncidencia")).isEmpty()) {
            s.MunicipioIncidencia = municipioAgili(Leitor, QStringLiteral("CodigoMunicipioIBGE"));
            s.CodigoMunicipio = QString::number(s.MunicipioIncidencia);
        }
    }

    // Cut once more, because the blocks read since the first call took its place at level 1. The
    // values below and the Rps and taker blocks are sought in it.
    const bool temDeclaracao = declaracao();
    if (temDeclaracao) {
        if (v100) {
            n.NfseSubstituida = Texto(QStringLiteral("NfseSubstituida"));
        } else {
            n.RegimeEspecialTributacao =
                StrToRegimeEspecialTributacao(ok, Texto(QStringLiteral("RegimeEspecialTributacao")));
            s.ResponsavelRetencao =
                StrToResponsavelRetencao(ok, Texto(QStringLiteral("ResponsavelRetencao")));
            s.ExigibilidadeISS = AgiliStrToExigibilidadeISS(Texto(QStringLiteral("ExigibilidadeIss")));
            s.MunicipioIncidencia = municipioAgili(Leitor, QStringLiteral("MunicipioIncidencia"));
            s.CodigoMunicipio = QString::number(s.MunicipioIncidencia);
        }
        s.CodigoTributacaoMunicipio = Texto(QStringLiteral("CodigoAtividadeEconomica"));
        s.CodigoCnae = cnae;
        s.ItemListaServico = codigoItem;
        descricaoDoItemAgili(n, TabServicosExt);

        // The note's values go to ValoresNfse and the service's to Valores, mostly from the same
        // elements. They differ in the ISS of 1.00: ValorISSQNRecolher goes to the first and
        // ValorISSQNCalculado to the second.
        TValoresNfse &vn = n.ValoresNfse;
        s.NumeroProcesso =
            Texto(v100 ? QStringLiteral("BeneficioProcesso") : QStringLiteral("NumeroProcesso"));
        vn.BaseCalculo =
            Moeda(v100 ? QStringLiteral("ValorBaseCalculoISSQN") : QStringLiteral("ValorBaseCalculoIss"));
        vn.Aliquota = Decimal(tcDe3, v100 ? QStringLiteral("AliquotaISSQN") : QStringLiteral("Aliquota"));
        vn.ValorIss = Moeda(v100 ? QStringLiteral("ValorISSQNRecolher") : QStringLiteral("ValorIss"));
        vn.ValorLiquidoNfse = Moeda(QStringLiteral("ValorLiquido"));
        // The items carry no rate of their own in what is read, so each gets the note's.
        for (int i = 0; i < s.ItemServico.Count(); ++i)
            s.ItemServico.GetItem(i)->Aliquota = vn.Aliquota;

        v.ValorServicos = Moeda(QStringLiteral("ValorServicos"));
        v.DescontoIncondicionado = Moeda(QStringLiteral("ValorDescontos"));
        // Cleared, not read, so that amounts left in the model do not enter the net value and the
        // tax base worked out below.
        v.DescontoCondicionado = rtl::Currency();
        v.ValorDeducoes = rtl::Currency();
        v.ValorPis = Moeda(QStringLiteral("ValorPis"));
        v.ValorCofins = Moeda(QStringLiteral("ValorCofins"));
        v.ValorInss = Moeda(QStringLiteral("ValorInss"));
        v.ValorCsll = Moeda(QStringLiteral("ValorCsll"));
        v.OutrasRetencoes = Moeda(QStringLiteral("ValorOutrasRetencoes"));
        v.ValorIr = Moeda(v100 ? QStringLiteral("ValorIrrf") : QStringLiteral("ValorIr"));
        v.BaseCalculo =
            Moeda(v100 ? QStringLiteral("ValorBaseCalculoISSQN") : QStringLiteral("ValorBaseCalculoIss"));
        v.Aliquota = Decimal(tcDe3, v100 ? QStringLiteral("AliquotaISSQN") : QStringLiteral("Aliquota"));
        v.ValorIss = Moeda(v100 ? QStringLiteral("ValorISSQNCalculado") : QStringLiteral("ValorIss"));
        v.ValorLiquidoNfse = Moeda(QStringLiteral("ValorLiquido"));
        // Starts from zero because the calls below pass false and leave the field alone when the
        // flag is "0". ValorIss must already be stored.
        v.ValorIssRetido = rtl::Currency();
        if (VersaoNFSe == TVersaoNFSe::ve100)
            lerIssRetidoAgili(Leitor, QStringLiteral("ISSQNRetido"), v, false);
        else if (VersaoNFSe == TVersaoNFSe::ve200)
            lerIssRetidoAgili(Leitor, QStringLiteral("IssRetido"), v, false);

        // A net value of zero is treated as not given and worked out. Services of 1000.00 with a
        // discount of 50.00, PIS 6.50, COFINS 30.00, IR 15.00 and 50.00 of ISS withheld give
        // 848.50. It needs all the amounts above in place, and fills Valores only.
        if (v.ValorLiquidoNfse == rtl::Currency())
            v.ValorLiquidoNfse = v.ValorServicos - v.DescontoIncondicionado - v.DescontoCondicionado -
                                 v.ValorPis - v.ValorCofins - v.ValorIr - v.ValorInss - v.ValorCsll -
                                 v.OutrasRetencoes - v.ValorIssRetido;
        // The same rule for the base: 1000.00 less a discount of 50.00 gives 950.00, as the
        // deductions were set to zero.
        if (v.BaseCalculo == rtl::Currency())
            v.BaseCalculo = v.ValorServicos - v.ValorDeducoes - v.DescontoIncondicionado;
        // The month comes from the note's emission date, read in the Nfse block. Without a valid
        // date the fallback yields "12/1899", so the field is never empty here.
        n.Competencia = (n.DataEmissao.isValid() ? n.DataEmissao : QDateTime(QDate(1899, 12, 30), QTime(0, 0)))
                            .toString(QStringLiteral("MM/yyyy"));
        simNaoAgili(Leitor, QStringLiteral("OptanteSimplesNacional"), n.OptanteSimplesNacional);
        if (v100)
            n.OutrasInformacoes = Texto(QStringLiteral("Observacao"));
    }

    // The RPS and the taker inside the block last cut at level 1, the
    // declaration when there is one.
    if (!Leitor.rExtrai(2, QStringLiteral("Rps")).isEmpty()) {
        // Only the RPS's date is set here; DataEmissao keeps the note's own, unlike in the RPS
        // reader.
        n.DataEmissaoRps = LerData(QStringLiteral("DataEmissao"));
        if (!Leitor.rExtrai(3, QStringLiteral("IdentificacaoRps")).isEmpty())
            lerIdentificacaoRpsAgili(Leitor, n, v100, true);
    }

    if (Leitor.rExtrai(2, QStringLiteral("DadosTomador")).isEmpty())
        return true;
    // The state registration is not read from an NFS-e, so the model's value stays.
    lerTomadorAgili(Leitor, n, 2, false, v100 ? "CodigoMunicipioIBGE" : "CodigoMunicipio");
    return true;
}
