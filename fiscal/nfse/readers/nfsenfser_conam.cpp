// The NFS-e reader of the CONAM layout. The provider's NFS-e reuses the
// element names of the RPS record (Reg20Item, NumRps, VlNFS, Reg30Item ...)
// and adds the note's own (NumNf, DtEmiNf, CodVernf, SitNf ...); it comes as
// a Reg20Item record or as a CompNfse block. Dates are day/month/year.
#include "nfsenfser.h"

#include "dateutils.h"
#include "dfenfecomum.h"
#include "nfsenfse.h"
#include "nfseservicos.h"

#include <iterator>

using dfenfecomum::digitos;

namespace {

// Reads one note into the NFSe model: its numbers and dates, the provider, the values, the taker
// and the service from the note's block, then the federal taxes from the Reg30 list. The list is
// cut at the same level as the note, so it is read after everything else the note supplies. A
// small table links each tax acronym to the two model fields it fills, and the patterns below
// serve the date conversions. A document with neither kind of note block leaves the model
// untouched and still returns true.
const QString kPadraoDataCONAM = QStringLiteral("DD/MM/YYYY");
const QString kPadraoDataHoraCONAM = QStringLiteral("DD/MM/YYYY hh:nn:ss");

// One row of the tax table: the acronym as the XML writes it, and pointers to the TValores members
// that take its rate and its amount. The pointers let a single loop fill different fields.
struct TTributoLidoCONAM
{
    QStringView sigla;
    rtl::Currency TValores::*aliquota;
    rtl::Currency TValores::*valor;
};

// A tax is supported by having a row here; the reader passes over acronyms that are not listed.
constexpr TTributoLidoCONAM kTributosLidosCONAM[] = {
    {u"IR", &TValores::AliquotaIr, &TValores::ValorIr},
    {u"PIS", &TValores::AliquotaPis, &TValores::ValorPis},
    {u"COFINS", &TValores::AliquotaCofins, &TValores::ValorCofins},
    {u"CSLL", &TValores::AliquotaCsll, &TValores::ValorCsll},
    {u"INSS", &TValores::AliquotaInss, &TValores::ValorInss},
};

} // namespace

bool TNFSeR::LerNfseCONAM()
{
    TNFSe &n = NFSe;
    // CompNfse is tried only when Reg20Item is not found, and whichever is found stays cut for the
    // reads below.
    if (Leitor.rExtrai(1, QStringLiteral("Reg20Item")).isEmpty() &&
        Leitor.rExtrai(1, QStringLiteral("CompNfse")).isEmpty())
        return true;

    n.Numero = Texto(QStringLiteral("NumNf"));
    n.SeriePrestacao = Texto(QStringLiteral("SerNf"));

    // DtEmi has priority and DtEmiNf is the fallback. With both empty, the emission date and
    // Competencia keep the model's values.
    QString tagEmissao = QStringLiteral("DtEmi");
    if (Texto(tagEmissao).isEmpty())
        tagEmissao = QStringLiteral("DtEmiNf");
    if (!Texto(tagEmissao).isEmpty()) {
        n.DataEmissao = LerDataNoPadrao(tagEmissao, kPadraoDataCONAM);
        // A note issued on 15/04/2024 gets "04/2024".
        n.Competencia = n.DataEmissao.date().toString(QStringLiteral("MM/yyyy"));
    }

    // The provider always sends the RPS's date: a note without one is
    // refused like one with a malformed date.
    const QString tagRps = QStringLiteral("DtEmiRps");
    n.DataEmissaoRps = LerDataNoPadrao(tagRps, kPadraoDataCONAM);
    if (!n.DataEmissaoRps.isValid())
        throw TLeitor::ConteudoInvalido(tagRps, Texto(tagRps));

    // The moment the note was generated; the reading's own when it gives none.
    try {
        // Text that does not convert counts as no moment at all, so a malformed DtHrGerNf does not
        // stop the reading, unlike a malformed DtEmiRps.
        n.dhRecebimento = nfsenfser::DataNoPadrao(Texto(QStringLiteral("DtHrGerNf")), kPadraoDataHoraCONAM);
    } catch (const rtl::EConvertError &) {
        n.dhRecebimento = QDateTime();
    }
    if (!n.dhRecebimento.isValid())
        n.dhRecebimento = rtl::Now();

    n.IdentificacaoRps.Numero = Texto(QStringLiteral("NumRps"));
    n.IdentificacaoRps.Serie = Texto(QStringLiteral("SerRps"));
    n.CodigoVerificacao = Texto(QStringLiteral("CodVernf"));
    // Kept until the values are settled below, where it decides how the ISS is stored.
    const rtl::Currency issRetido = Moeda(QStringLiteral("VlIssRet"));

    n.OptanteSimplesNacional = Texto(QStringLiteral("TipoTribPre")) == QLatin1String("SN") ? snSim : snNao;
    const QString adesao = Texto(QStringLiteral("DtAdeSN"));
    // A date whose day, month and year were left blank still carries its slashes; it is treated as
    // absent instead of being sent to the conversion.
    if (!adesao.isEmpty() && adesao != QLatin1String("/  /"))
        n.DataOptanteSimplesNacional = LerDataNoPadrao(QStringLiteral("DtAdeSN"), kPadraoDataCONAM);

    // Each argument names the tag for one of the provider's fields. The designators have to follow
    // the order in which the structure declares its members, or the call does not compile.
    LerPrestadorPorTags({.razaoSocial = u"RazSocPre",
                         .cnpj = u"CpfCnpjPre",
                         .logradouro = u"LogPre",
                         .numero = u"NumEndPre",
                         .bairro = u"BairroPre",
                         .complemento = u"ComplEndPre",
                         .municipio = u"MunPre",
                         .cep = u"CepPre",
                         .uf = u"SiglaUFPre"});

    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    // VlNFS serves as the value of the services and also as the net value, until the withheld ISS
    // is considered below.
    const rtl::Currency valorNota = Moeda(QStringLiteral("VlNFS"));
    const rtl::Currency valorIss = Moeda(QStringLiteral("VlIss"));
    const double aliquota = Decimal(tcDe2, QStringLiteral("AlqIss"));
    n.ValoresNfse.ValorLiquidoNfse = valorNota;
    n.ValoresNfse.Aliquota = aliquota;
    n.ValoresNfse.ValorIss = valorIss;
    n.ValoresNfse.BaseCalculo = Moeda(QStringLiteral("VlBasCalc"));
    v.BaseCalculo = n.ValoresNfse.BaseCalculo;
    v.ValorServicos = valorNota;
    v.Aliquota = aliquota;
    v.ValorDeducoes = Moeda(QStringLiteral("VlDed"));
    v.JustificativaDeducao = Texto(QStringLiteral("DiscrDed"));

    // With ISS withheld, a note of 1000.00 and 50.00 in VlIssRet gives a net value of 950.00 and
    // moves the ISS to ValorIssRetido, leaving ValorIss at zero. ValoresNfse.ValorIss keeps VlIss
    // in both cases. Zero in VlIssRet takes the other branch, where the net value equals the
    // note's.
    if (issRetido > rtl::Currency()) {
        v.IssRetido = irRetencao;
        v.ValorIssRetido = issRetido;
        v.ValorIss = rtl::Currency();
        v.ValorLiquidoNfse = v.ValorServicos - issRetido;
    } else {
        v.IssRetido = irNormal;
        v.ValorIssRetido = rtl::Currency();
        v.ValorIss = valorIss;
        v.ValorLiquidoNfse = valorNota;
    }
    // Replaces the provisional net value set above, so that both records hold the same one.
    n.ValoresNfse.ValorLiquidoNfse = v.ValorLiquidoNfse;

    TDadosTomador &t = n.Tomador;
    t.RazaoSocial = Texto(QStringLiteral("RazSocTom"));
    // The NFS-e spells the taker's document CpfCnpjTom; the RPS, CpfCnpTom.
    t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("CpfCnpjTom"));
    t.Endereco.Endereco = Texto(QStringLiteral("LogTom"));
    t.Endereco.Numero = Texto(QStringLiteral("NumEndTom"));
    t.Endereco.Complemento = Texto(QStringLiteral("ComplEndTom"));
    t.Endereco.Bairro = Texto(QStringLiteral("BairroTom"));
    t.Endereco.xMunicipio = Texto(QStringLiteral("MunTom"));
    t.Endereco.UF = Texto(QStringLiteral("SiglaUFTom"));
    t.Endereco.CEP = Texto(QStringLiteral("CepTom"));

    s.ItemListaServico = Texto(QStringLiteral("CodSrv"));
    // The description is looked up by the digits of the code just stored, while the field itself
    // keeps the text as read.
    const QString item = digitos(s.ItemListaServico);
    s.DescricaoItemListaServico() =
        TabServicosExt ? BuscarTabServicos(item) : DescricaoItemListaServico(item);
    s.Discriminacao = Texto(QStringLiteral("DiscrSrv"));
    n.Situacao = Texto(QStringLiteral("SitNf"));
    n.MotivoCancelamento = Texto(QStringLiteral("MotivoCncNf"));

    // This cut displaces the note's block, which is why its elements are all read above.
    if (!Leitor.rExtrai(1, QStringLiteral("Reg30")).isEmpty()) {
        Leitor.ParaCada(1, QStringLiteral("Reg30Item"), [&] {
            const QString sigla = Texto(QStringLiteral("TributoSigla"));
            // The comparison is exact, capitals included, and no two rows share an acronym, so one
            // Reg30Item fills at most one pair of fields. If an acronym comes twice in the list,
            // the later item prevails.
            for (const TTributoLidoCONAM &tr : kTributosLidosCONAM) {
                if (sigla != tr.sigla)
                    continue;
                v.*tr.aliquota = Moeda(QStringLiteral("TributoAliquota"));
                v.*tr.valor = Moeda(QStringLiteral("TributoValor"));
            }
        });
    }

    // Built from the model and not from the XML, so the cut of Reg30 does not matter. RPS "123" of
    // series "A" gives "123A".
    n.InfID.ID = digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    return true;
}
