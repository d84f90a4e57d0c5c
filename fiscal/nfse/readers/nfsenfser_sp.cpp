// The readers of the SP layout (SP and NotaBlu): an RPS as its writer writes
// it, and an NFS-e as the providers return it, an NFe element or a CompNfse
// one. The layout's row tells whether the rates are written as fractions.
#include "nfsenfser.h"

#include "dateutils.h"
#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfsew_sp.h"

using dfenfecomum::digitos;

namespace {

// Compares the whole text, not a prefix, so "c" matches "C" but "Canc" does not. Only the RPS
// reader uses it.
bool igualSemCaixaSP(const QString &texto, const char *palavra)
{
    return texto.compare(QLatin1String(palavra), Qt::CaseInsensitive) == 0;
}

// A rate as the provider writes it, in percent.
double aliquotaSP(double lida, const nfsenfsew_sp::TLinhaSP &linha)
{
    // With the row's flag set, 0.05 becomes 5; without it, 5 stays 5. Both SP readers pass their
    // rates through here, so the model holds percentages for either kind of provider.
    return linha.aliquotaFracao ? lida * 100 : lida;
}

} // namespace

// Each block is optional: one that is not found leaves its part of the model as it was, and the
// method still returns true. Extracting a block makes it the one that the following field reads
// look in, so every group of fields stays inside the test for its own block.
bool TNFSeR::LerRpsSP()
{
    const nfsenfsew_sp::TLinhaSP &linha = nfsenfsew_sp::LinhaSP(Provedor);
    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    bool ok = false;

    if (!Leitor.rExtrai(1, QStringLiteral("RPS")).isEmpty()) {
        n.DataEmissaoRps = LerData(QStringLiteral("DataEmissao"));
        n.Status = igualSemCaixaSP(Texto(QStringLiteral("StatusRPS")), "C") ? srCancelado : srNormal;
        // An unknown letter gives the first taxation, as the conversion does.
        n.TipoTributacaoRPS = StrToTTributacaoRPS(ok, Texto(QStringLiteral("TributacaoRPS")));
        s.Discriminacao = Texto(QStringLiteral("Discriminacao"));
        s.CodigoTributacaoMunicipio = Texto(QStringLiteral("CodigoServico"));
        v.ValorServicos = Moeda(QStringLiteral("ValorServicos"));
        v.ValorDeducoes = Moeda(QStringLiteral("ValorDeducoes"));
        v.Aliquota = aliquotaSP(Decimal(tcDe3, QStringLiteral("AliquotaServicos")), linha);
        v.IssRetido = igualSemCaixaSP(Texto(QStringLiteral("ISSRetido")), "true") ? irRetencao : irNormal;
        LerTributosFederais();
        TDadosTomador &t = n.Tomador;
        t.IdentificacaoTomador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipalTomador"));
        t.IdentificacaoTomador.InscricaoEstadual = Texto(QStringLiteral("InscricaoEstadualTomador"));
        t.RazaoSocial = Texto(QStringLiteral("RazaoSocialTomador"));
        t.Contato.Email = Texto(QStringLiteral("EmailTomador"));
        // The description goes to two places of the model, the service and the note's other
        // information.
        n.OutrasInformacoes = Texto(QStringLiteral("Discriminacao"));
    }

    // The layout has no ItemListaServico: the item comes from CodigoServico.
    LerItemListaServico();

    if (!Leitor.rExtrai(2, QStringLiteral("EnderecoTomador")).isEmpty()) {
        TEndereco &e = n.Tomador.Endereco;
        e.Endereco = Texto(QStringLiteral("Logradouro"));
        e.Numero = Texto(QStringLiteral("NumeroEndereco"));
        e.Complemento = Texto(QStringLiteral("ComplementoEndereco"));
        e.Bairro = Texto(QStringLiteral("Bairro"));
        e.UF = Texto(QStringLiteral("UF"));
        // In this layout Cidade carries the municipality's code, not its name.
        e.CodigoMunicipio = Texto(QStringLiteral("Cidade"));
        e.CEP = Texto(QStringLiteral("CEP"));
    }

    if (!Leitor.rExtrai(1, QStringLiteral("ChaveRPS")).isEmpty()) {
        n.Prestador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoPrestador"));
        n.IdentificacaoRps.Serie = Texto(QStringLiteral("SerieRPS"));
        n.IdentificacaoRps.Tipo = trRPS;
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("NumeroRPS"));
        // The identifier here is made from the number alone; the NFS-e reader appends the series
        // as well.
        n.InfID.ID = digitos(n.IdentificacaoRps.Numero);
    }

    if (!Leitor.rExtrai(1, QStringLiteral("CPFCNPJTomador")).isEmpty())
        n.Tomador.IdentificacaoTomador.CpfCnpj = Leitor.rCampoCNPJCPF();
    return true;
}

namespace {

// The address elements both parties of the SP NFS-e share, from the block in
// the reader's Grupo, with the municipality's name.
void lerEnderecoSP(const TLeitor &l, TEndereco &e)
{
    // A free function has no access to the reader class's Texto, so it takes the fields from the
    // TLeitor directly. The caller must have extracted the address block first, or the values
    // would come from whichever block is current.
    const auto texto = [&](const char *tag) { return l.rCampo(tcStr, QString::fromLatin1(tag)).toString(); };
    e.Endereco = texto("Logradouro");
    e.Numero = texto("NumeroEndereco");
    e.Complemento = texto("ComplementoEndereco");
    e.Bairro = texto("Bairro");
    e.CodigoMunicipio = texto("Cidade");
    e.UF = texto("UF");
    e.CEP = texto("CEP");
    bool ok = false;
    const int codigo = e.CodigoMunicipio.toInt(&ok);
    // The name is looked up from the numeric IBGE code: 3550308 gives São Paulo. A text that is
    // not a number, an empty one included, is looked up as 0.
    e.xMunicipio = NomeMunicipioPorIbge(ok ? codigo : 0);
}

} // namespace

// Returns false before touching the model when neither root element is found; after that it runs
// to the end and returns true. The note's own fields come first, then one sub-block at a time for
// the keys, the documents and the addresses.
bool TNFSeR::LerNfseSP()
{
    const nfsenfsew_sp::TLinhaSP &linha = nfsenfsew_sp::LinhaSP(Provedor);
    // CompNfse is tried only when NFe is missing, and whichever is found stays as the current
    // block for the reads below.
    if (Leitor.rExtrai(1, QStringLiteral("NFe")).isEmpty() &&
        Leitor.rExtrai(1, QStringLiteral("CompNfse")).isEmpty())
        return false;

    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    bool ok = false;
    // The moment of reading, not a date from the document.
    n.dhRecebimento = rtl::Now();

    n.Protocolo = Texto(QStringLiteral("NumeroLote"));
    n.NumeroLote = n.Protocolo;
    n.DataEmissao = LerDataHora(QStringLiteral("DataEmissaoNFe"));
    n.DataEmissaoRps = LerData(QStringLiteral("DataEmissaoRPS"));
    // Unlike the RPS, the NFS-e's letters are compared as written.
    if (Texto(QStringLiteral("StatusNFe")) == QLatin1String("C")) {
        n.Status = srCancelado;
        n.Cancelada = snSim;
    } else {
        n.Status = srNormal;
        n.Cancelada = snNao;
    }
    n.TipoTributacaoRPS = StrToTTributacaoRPS(ok, Texto(QStringLiteral("TributacaoNFe")));
    // Only "0" means not an optant; any other text, an empty one included, counts as one.
    n.OptanteSimplesNacional = Texto(QStringLiteral("OpcaoSimples")) == QLatin1String("0") ? snNao : snSim;

    TValoresNfse &vn = n.ValoresNfse;
    // This is the gross value of the services, with nothing subtracted. The net value, after taxes
    // and deductions, goes to the service's values further down.
    vn.ValorLiquidoNfse = Moeda(QStringLiteral("ValorServicos"));
    vn.BaseCalculo = vn.ValorLiquidoNfse;
    vn.Aliquota = aliquotaSP(Decimal(tcDe2, QStringLiteral("AliquotaServicos")), linha);
    vn.ValorIss = Moeda(QStringLiteral("ValorISS"));
    s.ItemListaServico = Texto(QStringLiteral("CodigoServico"));
    s.Discriminacao = Texto(QStringLiteral("Discriminacao"));

    LerItemListaServico();

    v.ValorServicos = Moeda(QStringLiteral("ValorServicos"));
    v.BaseCalculo = v.ValorServicos;
    // Taken from the converted rate, so that the multiplication by 100 happens once.
    v.Aliquota = vn.Aliquota;
    v.ValorIss = vn.ValorIss;
    v.ValorPis = Moeda(QStringLiteral("ValorPis"));
    v.ValorCofins = Moeda(QStringLiteral("ValorCofins"));
    v.ValorInss = Moeda(QStringLiteral("ValorInss"));
    v.ValorIr = Moeda(QStringLiteral("ValorIr"));
    v.ValorCsll = Moeda(QStringLiteral("ValorCsll"));
    // Only "false" as written is not withheld; any other text is withheld.
    v.IssRetido = Texto(QStringLiteral("ISSRetido")) == QLatin1String("false") ? irNormal : irRetencao;
    // Services of 1000.00 with 6.50 of PIS and 30.00 of COFINS leave 963.50. Deductions, discounts
    // and withheld ISS enter with whatever the model holds at this point.
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr +
                                            v.ValorCsll + v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);

    // These names and e-mails are fields of the note itself, so they are read before the
    // extractions below move the reader into a sub-block.
    n.PrestadorServico.RazaoSocial = Texto(QStringLiteral("RazaoSocialPrestador"));
    n.PrestadorServico.Contato.Email = Texto(QStringLiteral("EmailPrestador"));
    n.Tomador.RazaoSocial = Texto(QStringLiteral("RazaoSocialTomador"));
    n.Tomador.Contato.Email = Texto(QStringLiteral("EmailTomador"));

    TIdentificacaoPrestador &prestador = n.PrestadorServico.IdentificacaoPrestador;
    if (!Leitor.rExtrai(2, QStringLiteral("ChaveNFe")).isEmpty()) {
        prestador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoPrestador"));
        n.Numero = Texto(QStringLiteral("NumeroNFe"));
        n.CodigoVerificacao = Texto(QStringLiteral("CodigoVerificacao"));
    }
    // The registration is in both keys. This one is read last, so when both are present its value
    // is the one kept.
    if (!Leitor.rExtrai(2, QStringLiteral("ChaveRPS")).isEmpty()) {
        prestador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoPrestador"));
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("NumeroRPS"));
        n.IdentificacaoRps.Serie = Texto(QStringLiteral("SerieRPS"));
        n.IdentificacaoRps.Tipo = trRPS;
        // An identifier already in the model is kept. Otherwise number 12 with series A gives
        // "12A".
        if (n.InfID.ID.isEmpty())
            n.InfID.ID = digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    }
    if (!Leitor.rExtrai(2, QStringLiteral("CPFCNPJPrestador")).isEmpty())
        prestador.Cnpj = Texto(QStringLiteral("CNPJ"));
    if (!Leitor.rExtrai(2, QStringLiteral("EnderecoPrestador")).isEmpty()) {
        // Read only for the provider, and apart from the shared address function, which does not
        // handle the street type.
        n.PrestadorServico.Endereco.TipoLogradouro = Texto(QStringLiteral("TipoLogradouro"));
        lerEnderecoSP(Leitor, n.PrestadorServico.Endereco);
    }
    if (!Leitor.rExtrai(2, QStringLiteral("CPFCNPJTomador")).isEmpty())
        n.Tomador.IdentificacaoTomador.CpfCnpj = Leitor.rCampoCNPJCPF();
    if (!Leitor.rExtrai(2, QStringLiteral("EnderecoTomador")).isEmpty())
        lerEnderecoSP(Leitor, n.Tomador.Endereco);
    return true;
}
