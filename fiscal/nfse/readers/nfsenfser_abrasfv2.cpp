// The ABRASF 2.x readers of TNFSeR: an RPS as the layout writer writes it,
// and an NFS-e as the providers of the layout return it. What tells the
// providers apart is one row of data per provider that differs.
#include "nfsenfser.h"

#include "dfenfecomum.h"
#include "formatting.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfse.h"

#include <array>
#include <cmath>
#include <initializer_list>

using dfenfecomum::digitos;

namespace {

// Competencia: as read; a date-time or a date written back as text; the
// month name and year; characters 1-4, "/" and the month from characters 5-6.
enum class TCompetenciaLeituraV2 : uint8_t { Texto, DataHora, Data, MesPorExtenso, AnoMes };
// DataEmissao of the RPS inside an NFS-e: date or date-time by its length;
// decided by the text; day/month/year.
enum class TDataRpsLeituraV2 : uint8_t { PeloTamanho, PeloTexto, DiaMesAno };
// ValorIssRetido when ISS is withheld and no value came: kept; ValorIss; rate on services.
enum class TRetidoDerivadoV2 : uint8_t { Nenhum, ValorIss, Calculado };

// One row of reading differences for a provider. The defaults are the behaviour of a provider with
// no peculiarity, so a new field must default to what the readers did before it existed; otherwise
// it changes the providers that are not in the table too.
struct TLinhaLeitorV2
{
    TnfseProvedor provedor = proNenhum;
    // The RPS and the NFS-e have separate columns because a provider may write the same tag
    // differently in each: proSigCorp's row takes a date from the RPS but a year and month from
    // the NFS-e.
    TCompetenciaLeituraV2 competenciaRps = TCompetenciaLeituraV2::Texto;
    TCompetenciaLeituraV2 competenciaNfse = TCompetenciaLeituraV2::Texto;
    // In the RPS reader this also switches the incentive tag to IncentivadorCultural and turns on
    // the reading of NaturezaOperacao; the NFS-e reader uses it for the yes/no options and the
    // responsible party.
    bool indicadoresInvertidos = false; // nature, "0"/"SIM" options, responsible party from the withheld flag
    bool retidoPeloValorIssRps = false; // the withheld value is ValorIss when ISS is withheld
    bool retidoPeloValorIssNfse = false;
    bool prestadorCpfCnpjRps = false;   // the provider's number inside CpfCnpj
    bool prestadorCpfCnpjNfse = false;
    // Takes effect only where LerPrestadorNfseABRASFv2 gets past its early return, so a row that
    // sets it needs prestadorCpfCnpjNfse as well, unless the layout version is ve100.
    bool razaoSocialNaDeclaracao = false;
    bool tagExigibilidade = false;      // ExigibilidadeISS under Exigibilidade
    bool valoresNfseNoServico = false;  // ValoresNfse also into the service's values
    // ValorServicos is taken from the net value of ValoresNfse. It is looked at only after
    // valoresNfseNoServico has been found set, so it does nothing on its own.
    bool liquidoComoServicos = false;
    bool servicoPorItem = false;        // one Servico per item; Id from the declaration
    // Applies to the NFS-e reader only: no Rps group is looked for, and the date, status and
    // identification are read from the declaration.
    bool semRps = false;                // the RPS data straight in the declaration
    TDataRpsLeituraV2 dataRps = TDataRpsLeituraV2::PeloTamanho;
    bool tipoFixo = false;              // the RPS type is not read
    // Consulted only when the NFS-e came without an Rps group or the row has semRps; an Rps group
    // that is found takes precedence.
    bool numeroRpsNaNfse = false;       // NumeroRps of InfNfse
    bool issRetidoEmGrupo = false;      // IssRetido in a group of its own
    // A rate written as 0.05 is stored as 5, since the rest of the code takes rates as percentages
    // and divides by 100.
    bool aliquotaCentesimos = false;    // the rate as a fraction
    TRetidoDerivadoV2 retidoDerivado = TRetidoDerivadoV2::Nenhum;
};

// The providers that have a row of their own. A provider named in a paraLeitorV2 call but absent
// here matches no row, and its change is dropped without an error, so add it here first. The order
// has no meaning, because rows are found by provider.
constexpr TnfseProvedor kProvedoresLeitorV2[] = {
    ProTecnos,   proSigCorp,    proSimplISSv2, proAdm,        proISSe,         proFiorilli,   proEReceita,
    proNEAInformatica, proPronimv2, proVersaTecnologia, proDigifred, proABase, proWebISSv2, proCoplan,
    proSystemPro, proTiplanv2,  proCenti,      proRLZ,        proAEG,          proISSJoinville, proActconv202,
    profintelISS, proSaatri,    proGovDigital, proVitoria,    proSmarAPDABRASF, proSH3,       proDataSmart,
    proSafeWeb,  proGoiania,    proVirtual,
};
using TTabelaLeitorV2 = std::array<TLinhaLeitorV2, std::size(kProvedoresLeitorV2)>;

// Applies one change to the rows of the listed providers. Calls add up: a provider named in
// several calls collects all their changes, and a later call that sets the same field would win.
template <typename F>
constexpr void paraLeitorV2(TTabelaLeitorV2 &t, std::initializer_list<TnfseProvedor> provedores, F mudar)
{
    for (TLinhaLeitorV2 &l : t)
        for (TnfseProvedor p : provedores)
            if (l.provedor == p)
                mudar(l);
}

// The table is built at compile time from the defaults plus the changes below. The calls are
// grouped by peculiarity and not by provider, so the full row of a provider is the sum of the
// calls that name it; proSigCorp, for instance, is named in three of them.
constexpr TTabelaLeitorV2 kLinhasLeitorV2 = [] {
    TTabelaLeitorV2 t{};
    // The providers have to be filled in before the first paraLeitorV2 call, which compares
    // against this field; until then the rows all hold proNenhum and none would match.
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i].provedor = kProvedoresLeitorV2[i];
    using enum TCompetenciaLeituraV2;
    paraLeitorV2(t, {ProTecnos}, [](TLinhaLeitorV2 &l) {
        l.competenciaRps = DataHora;
        l.competenciaNfse = DataHora;
        l.razaoSocialNaDeclaracao = true;
    });
    paraLeitorV2(t, {proSigCorp}, [](TLinhaLeitorV2 &l) {
        l.competenciaRps = Data;
        l.competenciaNfse = AnoMes;
        l.dataRps = TDataRpsLeituraV2::PeloTexto;
        l.tipoFixo = true;
    });
    paraLeitorV2(t, {proSimplISSv2}, [](TLinhaLeitorV2 &l) {
        l.competenciaRps = Data;
        l.competenciaNfse = Data;
    });
    paraLeitorV2(t, {proAdm}, [](TLinhaLeitorV2 &l) {
        l.competenciaRps = MesPorExtenso;
        l.competenciaNfse = MesPorExtenso;
        l.indicadoresInvertidos = true;
    });
    // The RPS and NFS-e lists of this peculiarity differ on purpose of the data: proEReceita is in
    // this one only, while proGovDigital, proSaatri and others are only in the next. Changing a
    // provider in one list leaves its other document as it was.
    paraLeitorV2(t,
                 {proISSe, proFiorilli, proEReceita, proNEAInformatica, proPronimv2, proVersaTecnologia, proSigCorp},
                 [](TLinhaLeitorV2 &l) { l.retidoPeloValorIssRps = true; });
    paraLeitorV2(t,
                 {profintelISS, proSaatri, proISSe, proGovDigital, proFiorilli, proVitoria, ProTecnos,
                  proNEAInformatica, proPronimv2, proVersaTecnologia, proSmarAPDABRASF, proActconv202, proSH3,
                  proDataSmart, proRLZ, proSigCorp},
                 [](TLinhaLeitorV2 &l) { l.retidoPeloValorIssNfse = true; });
    paraLeitorV2(t, {proDigifred}, [](TLinhaLeitorV2 &l) { l.prestadorCpfCnpjRps = true; });
    // proDigifred is the one provider named both here and in the RPS list above; the others nest
    // the number inside CpfCnpj in the NFS-e only.
    paraLeitorV2(t, {proDigifred, proGoiania, proFiorilli, proVirtual, ProTecnos, proNEAInformatica},
                 [](TLinhaLeitorV2 &l) { l.prestadorCpfCnpjNfse = true; });
    paraLeitorV2(t, {proABase}, [](TLinhaLeitorV2 &l) {
        l.tagExigibilidade = true;
        l.semRps = true;
    });
    paraLeitorV2(t, {proWebISSv2, proCoplan, proSystemPro, proTiplanv2, proCenti, proRLZ},
                 [](TLinhaLeitorV2 &l) { l.valoresNfseNoServico = true; });
    // Both fields lean on valoresNfseNoServico, which the call above sets for proSystemPro: the
    // per-item reader does not total the services or the ISS, so these have to come from
    // ValoresNfse.
    paraLeitorV2(t, {proSystemPro}, [](TLinhaLeitorV2 &l) {
        l.liquidoComoServicos = true;
        l.servicoPorItem = true;
    });
    paraLeitorV2(t, {proAEG}, [](TLinhaLeitorV2 &l) { l.dataRps = TDataRpsLeituraV2::DiaMesAno; });
    paraLeitorV2(t, {proISSJoinville}, [](TLinhaLeitorV2 &l) { l.numeroRpsNaNfse = true; });
    paraLeitorV2(t, {proCenti}, [](TLinhaLeitorV2 &l) { l.issRetidoEmGrupo = true; });
    paraLeitorV2(t, {proActconv202}, [](TLinhaLeitorV2 &l) { l.aliquotaCentesimos = true; });
    paraLeitorV2(t, {proWebISSv2, proSafeWeb}, [](TLinhaLeitorV2 &l) { l.retidoDerivado = TRetidoDerivadoV2::ValorIss; });
    paraLeitorV2(t, {proGoiania}, [](TLinhaLeitorV2 &l) { l.retidoDerivado = TRetidoDerivadoV2::Calculado; });
    return t;
}();

// The row for a provider that is not in the table: defaults throughout, with proNenhum as its
// provider.
constexpr TLinhaLeitorV2 kLinhaLeitorPadraoV2{};

// Gives back a reference to a constant, so callers may hold it for as long as they like. A
// provider without a row gets the default one, which means the lookup has no failure to handle.
const TLinhaLeitorV2 &linhaLeitorV2(TnfseProvedor provedor)
{
    for (const TLinhaLeitorV2 &l : kLinhasLeitorV2)
        if (l.provedor == provedor)
            return l;
    return kLinhaLeitorPadraoV2;
}

// Extracts a group and tells whether it was found; the reader's current group and the level's text
// move as a side effect, and the Texto and Moeda calls that follow read from there. The second
// level is tried only when the first gives nothing, and 0 means there is no second level.
bool extrairV2(TLeitor &leitor, int nivel, const char *tag, int alternativo = 0)
{
    if (!leitor.rExtrai(nivel, QString::fromLatin1(tag)).isEmpty())
        return true;
    return alternativo > 0 && !leitor.rExtrai(alternativo, QString::fromLatin1(tag)).isEmpty();
}

} // namespace

// Reads from the reader's current group, so the caller must have the group that holds Competencia
// in place. The row's column for the RPS or the NFS-e picks the form; the plain text form leaves
// the switch and is read at the end.
QString TNFSeR::LerCompetenciaABRASFv2(bool daNfse) const
{
    const TLinhaLeitorV2 &l = linhaLeitorV2(Provedor);
    const QString tag = QStringLiteral("Competencia");
    switch (daNfse ? l.competenciaNfse : l.competenciaRps) {
    case TCompetenciaLeituraV2::Texto:
        break;
    case TCompetenciaLeituraV2::DataHora: {
        const QDateTime c = LerDataHora(tag);
        // A date that could not be read is written as 30/12/1899, day zero of Delphi's TDateTime,
        // and not as an empty text.
        return rtl::DateTimeToStr(c.isValid() ? c : QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    }
    case TCompetenciaLeituraV2::Data: {
        const QDateTime c = LerData(tag);
        return rtl::DateToStr(c.isValid() ? c.date() : QDate(1899, 12, 30));
    }
    case TCompetenciaLeituraV2::MesPorExtenso: {
        const QString lido = Texto(tag);
        QString texto = lido;
        // A text with dashes is taken as year-month-day and turned round for StrToDate:
        // "2024-03-15" becomes "15/03/2024", from characters 8-9, 5-6 and 0-3. A text without
        // dashes goes to StrToDate as it stands.
        if (texto.contains(QLatin1Char('-')))
            texto = texto.mid(8, 2) + QLatin1Char('/') + texto.mid(5, 2) + QLatin1Char('/') + texto.left(4);
        // A text that StrToDate refuses, such as one that is already a month name, must not stop
        // the whole reading, so it is handed back exactly as read.
        try {
            return rtl::FormatDateTime(QStringLiteral("mmmm/yyyy"), rtl::StrToDate(texto));
        } catch (const rtl::EConvertError &) {
            return lido;
        }
    }
    case TCompetenciaLeituraV2::AnoMes: {
        const QString texto = Texto(tag);
        // The positions count from zero: "202403" gives "2024/03". A month of one digit is padded,
        // so "20243" gives "2024/03" as well.
        QString mes = texto.mid(4, 2);
        if (mes.size() == 1)
            mes.prepend(QLatin1Char('0'));
        return texto.left(4) + QLatin1Char('/') + mes;
    }
    }
    return Texto(tag);
}

// Fills in the net value and the tax base when the document gave none. Zero stands for "not
// given", so a zero that was really written is computed again too. It must run after the
// discounts, taxes and withheld ISS are in place, because it subtracts them.
void TNFSeR::CompletarValoresABRASF()
{
    TValores &v = NFSe.Servico.Valores;
    // With services of 1000.00, an unconditional discount of 50.00, PIS of 6.50 and COFINS of
    // 30.00, the net value is 913.50. ValorIss is not subtracted; only the withheld part is.
    if (v.ValorLiquidoNfse == rtl::Currency())
        v.ValorLiquidoNfse = v.ValorServicos - v.DescontoIncondicionado - v.DescontoCondicionado - v.ValorPis -
                             v.ValorCofins - v.ValorIr - v.ValorInss - v.ValorCsll - v.OutrasRetencoes -
                             v.ValorIssRetido;
    // The base leaves out deductions and the unconditional discount but not the conditional one:
    // 1000.00 less 100.00 and 50.00 gives 850.00.
    if (v.BaseCalculo == rtl::Currency())
        v.BaseCalculo = v.ValorServicos - v.ValorDeducoes - v.DescontoIncondicionado;
}

// Reads the groups at the top of the document first and the declaration after them, so the
// declaration's values replace the earlier ones where both exist. The result is true even when no
// known group is found; the caller can't take it as proof that something was read.
bool TNFSeR::LerRpsABRASFv2()
{
    const TLinhaLeitorV2 &l = linhaLeitorV2(Provedor);
    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    bool ok = false;
    // Level 1 is the whole document.
    if (Leitor.Niveis.size() > 1)
        Leitor.Niveis[1] = Leitor.Arquivo;

    // ValorServicos and ValorIss are replaced if the declaration has a Servico with Valores.
    // ValorLiquidoNfse is not read again there, and CompletarValoresABRASF leaves it alone when it
    // is not zero.
    if (extrairV2(Leitor, 2, "ValoresServico")) {
        v.ValorServicos = Moeda(QStringLiteral("ValorServicos"));
        v.ValorLiquidoNfse = Moeda(QStringLiteral("ValorLiquidoNfse"));
        v.ValorIss = Moeda(QStringLiteral("ValorIss"));
    }
    // The fields of the service itself are read while the list is the current group, before the
    // loop below moves the group to the items one by one.
    if (extrairV2(Leitor, 2, "ListaServicos")) {
        v.IssRetido = StrToIssRetido(ok, Texto(QStringLiteral("IssRetido")), proNenhum);
        s.ResponsavelRetencao = StrToResponsavelRetencao(ok, Texto(QStringLiteral("ResponsavelRetencao")));
        LerItemListaServico();
        s.CodigoMunicipio = Texto(QStringLiteral("CodigoMunicipio"));
        s.CodigoPais = Leitor.rCampo(tcInt, QStringLiteral("CodigoPais")).toInt();
        s.ExigibilidadeISS = StrToExigibilidadeISS(ok, Texto(QStringLiteral("ExigibilidadeISS")));
        s.MunicipioIncidencia = Leitor.rCampo(tcInt, QStringLiteral("MunicipioIncidencia")).toInt();
        v.Aliquota = Decimal(tcDe3, QStringLiteral("Aliquota"));
        // At most ten items are read; further ones are left out.
        for (int i = 1; i <= 10; ++i) {
            if (Leitor.rExtrai(2, QStringLiteral("Servico"), QString(), i).isEmpty())
                break;
            TItemServicoCollectionItem &item = *s.ItemServico.New();
            item.Descricao = Texto(QStringLiteral("Discriminacao"));
            // Valores is looked for one level below the item just extracted at level 2. An item
            // without it keeps its description and stays in the collection with the amounts it was
            // created with.
            if (extrairV2(Leitor, 3, "Valores")) {
                item.ValorServicos = Moeda(QStringLiteral("ValorServicos"));
                item.ValorDeducoes = Moeda(QStringLiteral("ValorDeducoes"));
                item.ValorIss = Moeda(QStringLiteral("ValorIss"));
                item.Aliquota = Decimal(tcDe3, QStringLiteral("Aliquota"));
                item.BaseCalculo = Moeda(QStringLiteral("BaseCalculo"));
            }
        }
    }

    // The declaration may sit at level 2 or at level 1. This is why the parts below are tried at
    // level 3 and then at level 2: they lie one level under wherever it was found. A document
    // without a declaration ends here with what the first groups gave.
    if (!extrairV2(Leitor, 2, "InfDeclaracaoPrestacaoServico", 1))
        return true;

    // These fields belong to the declaration itself and must be read before the Rps extraction
    // below moves the current group away from it.
    n.Competencia = LerCompetenciaABRASFv2(false);
    if (l.indicadoresInvertidos)
        n.NaturezaOperacao = StrToNaturezaOperacao(ok, Texto(QStringLiteral("NaturezaOperacao")));
    n.RegimeEspecialTributacao = StrToRegimeEspecialTributacao(ok, Texto(QStringLiteral("RegimeEspecialTributacao")));
    n.OptanteSimplesNacional = StrToSimNaoNFSe(ok, Texto(QStringLiteral("OptanteSimplesNacional")));
    n.IncentivadorCultural = StrToSimNaoNFSe(
        ok, Texto(l.indicadoresInvertidos ? QStringLiteral("IncentivadorCultural") : QStringLiteral("IncentivoFiscal")));

    if (extrairV2(Leitor, 3, "Rps", 2)) {
        n.DataEmissaoRps = LerData(QStringLiteral("DataEmissao"));
        // The RPS has a single issue date, which serves as the date of the RPS and of the note.
        n.DataEmissao = n.DataEmissaoRps;
        n.Status = StrToStatusRPS(ok, Texto(QStringLiteral("Status")));
        // Status and date are read before this point because the extraction leaves
        // IdentificacaoRps as the current group, where they are not found.
        if (extrairV2(Leitor, 3, "IdentificacaoRps")) {
            n.IdentificacaoRps.Numero = Texto(QStringLiteral("Numero"));
            n.IdentificacaoRps.Serie = Texto(QStringLiteral("Serie"));
            n.IdentificacaoRps.Tipo = StrToTipoRPS(ok, Texto(QStringLiteral("Tipo")));
            // The identifier is built from the number, passed through digitos, followed by the
            // series; any identifier already held is replaced, unlike in the NFS-e reader, which
            // keeps one.
            n.InfID.ID = digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
        }
    }

    if (extrairV2(Leitor, 3, "Servico", 2)) {
        v.IssRetido = StrToIssRetido(ok, Texto(QStringLiteral("IssRetido")), proNenhum);
        s.ResponsavelRetencao = StrToResponsavelRetencao(ok, Texto(QStringLiteral("ResponsavelRetencao")));
        s.CodigoCnae = Texto(QStringLiteral("CodigoCnae"));
        LerItemListaServico();
        s.Discriminacao = Texto(QStringLiteral("Discriminacao"));
        s.Descricao.clear();
        s.CodigoMunicipio = Texto(QStringLiteral("CodigoMunicipio"));
        s.CodigoPais = Leitor.rCampo(tcInt, QStringLiteral("CodigoPais")).toInt();
        s.ExigibilidadeISS = StrToExigibilidadeISS(
            ok, Texto(l.tagExigibilidade ? QStringLiteral("Exigibilidade") : QStringLiteral("ExigibilidadeISS")));
        s.MunicipioIncidencia = Leitor.rCampo(tcInt, QStringLiteral("MunicipioIncidencia")).toInt();
        s.CodigoTributacaoMunicipio = Texto(QStringLiteral("CodigoTributacaoMunicipio"));
        // Kept because extracting Valores moves the current group; it is put back once the amounts
        // have been read.
        const QString servico = Leitor.Grupo;

        if (extrairV2(Leitor, 4, "Valores", 3)) {
            v.ValorServicos = Moeda(QStringLiteral("ValorServicos"));
            v.ValorDeducoes = Moeda(QStringLiteral("ValorDeducoes"));
            v.ValorPis = Moeda(QStringLiteral("ValorPis"));
            v.ValorIss = Moeda(QStringLiteral("ValorIss"));
            v.Aliquota = Decimal(tcDe3, QStringLiteral("Aliquota"));
            v.OutrasRetencoes = Moeda(QStringLiteral("OutrasRetencoes"));
            v.ValorCofins = Moeda(QStringLiteral("ValorCofins"));
            v.ValorInss = Moeda(QStringLiteral("ValorInss"));
            v.ValorIr = Moeda(QStringLiteral("ValorIr"));
            v.ValorCsll = Moeda(QStringLiteral("ValorCsll"));
            v.DescontoIncondicionado = Moeda(QStringLiteral("DescontoIncondicionado"));
            v.DescontoCondicionado = Moeda(QStringLiteral("DescontoCondicionado"));
        }
        // The withheld amount is read before the service's group is put back. In rows with this
        // flag, an ISS of 50.00 with irRetencao gives 50.00 withheld, and any other value of
        // IssRetido gives zero without looking at ValorIssRetido.
        if (l.retidoPeloValorIssRps)
            v.ValorIssRetido = v.IssRetido == irRetencao ? Moeda(QStringLiteral("ValorIss")) : rtl::Currency();
        else
            v.ValorIssRetido = Moeda(QStringLiteral("ValorIssRetido"));
        Leitor.Grupo = servico;
        // Comes last in the group because the net value needs the discounts, the taxes and the
        // withheld ISS read above.
        CompletarValoresABRASF();
    }

    if (extrairV2(Leitor, 3, "Prestador", 2)) {
        TIdentificacaoPrestador &ip = n.PrestadorServico.IdentificacaoPrestador;
        ip.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
        n.Prestador.InscricaoMunicipal = ip.InscricaoMunicipal;
        // Version ve100 uses the CpfCnpj group whatever the row says; other versions have Cnpj
        // straight in Prestador unless the row says otherwise. Inside CpfCnpj the Cpf is taken
        // first and the Cnpj only when that is empty. Both provider records end up with the same
        // number.
        if (VersaoNFSe != TVersaoNFSe::ve100 && !l.prestadorCpfCnpjRps) {
            ip.Cnpj = Texto(QStringLiteral("Cnpj"));
        } else if (extrairV2(Leitor, 4, "CpfCnpj", 3)) {
            ip.Cnpj = Texto(QStringLiteral("Cpf"));
            if (ip.Cnpj.isEmpty())
                ip.Cnpj = Texto(QStringLiteral("Cnpj"));
        }
        n.Prestador.Cnpj = ip.Cnpj;
    }

    // The search stops at the first name and level that is found, which leaves that group current
    // for the reads below. Level 3 comes before level 2, matching the two places the declaration
    // may be in.
    if (extrairV2(Leitor, 3, "Tomador") || extrairV2(Leitor, 3, "TomadorServico") || extrairV2(Leitor, 2, "Tomador") ||
        extrairV2(Leitor, 2, "TomadorServico")) {
        TDadosTomador &t = n.Tomador;
        t.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
        t.IdentificacaoTomador.InscricaoEstadual = Texto(QStringLiteral("InscricaoEstadual"));
        // Reading the address may move the current group, so the customer's group is kept and put
        // back afterwards.
        const QString tomador = Leitor.Grupo;
        LerEnderecoABRASF(t.Endereco, false, true, true);
        Leitor.Grupo = tomador;
        // An address without a state takes the one held for the provider.
        if (t.Endereco.UF.isEmpty())
            t.Endereco.UF = n.PrestadorServico.Endereco.UF;
        // The deeper level is tried first and the shallower one covers a customer found at level
        // 2. CpfCnpj and Contato below follow the same pairing, and so must any group added here.
        if (extrairV2(Leitor, 4, "IdentificacaoTomador", 3)) {
            t.IdentificacaoTomador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
            if (extrairV2(Leitor, 5, "CpfCnpj", 4)) {
                t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("Cpf"));
                if (t.IdentificacaoTomador.CpfCnpj.isEmpty())
                    t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("Cnpj"));
            }
        }
        Leitor.Grupo = tomador;
        if (extrairV2(Leitor, 4, "Contato", 3)) {
            t.Contato.Telefone = Texto(QStringLiteral("Telefone"));
            t.Contato.Email = Texto(QStringLiteral("Email"));
        }
    }

    return true;
}

// The NFS-e reader reads the groups in the document's order: first the NFS-e's
// own groups in the NFS-e block (level NivelNfse), then the declaration's
// parts, one level below the declaration or straight in the NFS-e block when
// it has none. Each extraction moves the reader's current group, so the order
// of the calls is part of what is read.
bool TNFSeR::LerNfseABRASFv2()
{
    const TLinhaLeitorV2 &l = linhaLeitorV2(Provedor);
    // The groups of the note lie one level below the NFS-e block. The call that reads the
    // declaration turns this into d, the level of the declaration's parts: nfse + 1 when there is
    // a declaration, nfse when there is none.
    const int nfse = NivelNfse + 1;

    LerValoresNfseABRASFv2(nfse);
    LerPrestadorServicoABRASFv2(nfse);
    LerOrgaoGeradorABRASFv2(nfse);
    LerConstrucaoCivilNfseABRASFv2(nfse);
    LerIntermediarioNfseABRASFv2(nfse);

    const int d = LerDeclaracaoNfseABRASFv2(nfse);
    // Makes no extraction of its own: it reads the group that the declaration call has just left
    // current, so nothing that moves the group may be put between the two.
    LerIndicadoresNfseABRASFv2();
    LerRpsNfseABRASFv2(d);
    // Depends on the status that LerRpsNfseABRASFv2 has just set.
    NFSe.Cancelada = NFSe.Status == srCancelado ? snSim : snNao;

    // Has to come before the service: LerServicoNfseABRASFv2 then skips IssRetido, and the
    // withheld amount is worked out from the flag set here.
    if (l.issRetidoEmGrupo)
        LerIssRetidoEmGrupoABRASFv2();
    if (l.servicoPorItem)
        LerServicosPorItemABRASFv2(d);
    else if (extrairV2(Leitor, d, "Servico"))
        LerServicoNfseABRASFv2(d);

    LerPrestadorNfseABRASFv2(d);
    LerTomadorNfseABRASFv2(d);
    // Runs last on purpose of its effect: its amounts replace those of the service, a net value
    // computed by CompletarValoresABRASF included, and nothing is completed after it.
    LerGrupoValoresServicoABRASFv2(d);
    return true;
}

// Keeps the note's own amounts and, for the rows that ask for it, passes them on to the service
// before the service is read. Later steps respect them: LerValoresServicoNfseABRASFv2 reads the
// ISS and the rate only when they are zero, and CompletarValoresABRASF computes only a zero base
// or net value.
void TNFSeR::LerValoresNfseABRASFv2(int nivel)
{
    if (!extrairV2(Leitor, nivel, "ValoresNfse"))
        return;
    const TLinhaLeitorV2 &l = linhaLeitorV2(Provedor);
    TValoresNfse &vn = NFSe.ValoresNfse;
    vn.BaseCalculo = Moeda(QStringLiteral("BaseCalculo"));
    vn.Aliquota = Decimal(tcDe3, QStringLiteral("Aliquota"));
    vn.ValorIss = Moeda(QStringLiteral("ValorIss"));
    vn.ValorLiquidoNfse = Moeda(QStringLiteral("ValorLiquidoNfse"));
    if (!l.valoresNfseNoServico)
        return;
    TValores &v = NFSe.Servico.Valores;
    v.BaseCalculo = vn.BaseCalculo;
    v.Aliquota = vn.Aliquota;
    v.ValorIss = vn.ValorIss;
    v.ValorLiquidoNfse = vn.ValorLiquidoNfse;
    // Needed with one Servico per item, where ValorServicos is not summed from the items.
    if (l.liquidoComoServicos)
        v.ValorServicos = vn.ValorLiquidoNfse;
}

void TNFSeR::LerPrestadorServicoABRASFv2(int nivel)
{
    TDadosPrestador &p = NFSe.PrestadorServico;
    // Three names are tried for the same group, and the first one found is used.
    if (extrairV2(Leitor, nivel, "PrestadorServico") || extrairV2(Leitor, nivel, "DadosPrestador") ||
        extrairV2(Leitor, nivel, "Prestador")) {
        p.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
        p.NomeFantasia = Texto(QStringLiteral("NomeFantasia"));
        // The names and the address are read while the provider's group is current; the
        // identification and contact extractions below move it.
        LerEnderecoABRASF(p.Endereco, true, true, false, true);
        if (extrairV2(Leitor, nivel + 1, "IdentificacaoPrestador")) {
            TIdentificacaoPrestador &ip = p.IdentificacaoPrestador;
            ip.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
            ip.Cnpj = Texto(QStringLiteral("Cnpj"));
            // The number may be straight in IdentificacaoPrestador or one level deeper inside
            // CpfCnpj; the deeper group is opened only when the first place is empty.
            if (ip.Cnpj.isEmpty() && extrairV2(Leitor, nivel + 2, "CpfCnpj"))
                ip.Cnpj = CpfOuCnpjABRASFv2();
        }
        if (extrairV2(Leitor, nivel + 1, "Contato"))
            LerContatoABRASFv2(p.Contato);
    }
    // The address and the contact may also come as groups of their own beside the provider. They
    // are looked for whether or not a provider group was found, and being read later they write
    // over the same records.
    if (extrairV2(Leitor, nivel, "EnderecoPrestadorServico"))
        LerEnderecoABRASF(p.Endereco, true, true);
    if (extrairV2(Leitor, nivel, "ContatoPrestadorServico"))
        LerContatoABRASFv2(p.Contato);
}

void TNFSeR::LerOrgaoGeradorABRASFv2(int nivel)
{
    if (!extrairV2(Leitor, nivel, "OrgaoGerador"))
        return;
    NFSe.OrgaoGerador.CodigoMunicipio = Texto(QStringLiteral("CodigoMunicipio"));
    NFSe.OrgaoGerador.Uf = Texto(QStringLiteral("Uf"));
}

void TNFSeR::LerConstrucaoCivilNfseABRASFv2(int nivel)
{
    if (!extrairV2(Leitor, nivel, "ConstrucaoCivil"))
        return;
    NFSe.ConstrucaoCivil.CodigoObra = Texto(QStringLiteral("CodigoObra"));
    NFSe.ConstrucaoCivil.Art = Texto(QStringLiteral("Art"));
}

void TNFSeR::LerIntermediarioNfseABRASFv2(int nivel)
{
    if (!extrairV2(Leitor, nivel, "Intermediario"))
        return;
    NFSe.IntermediarioServico.CpfCnpj = Texto(QStringLiteral("Cnpj"));
}

// Leaves the declaration as the current group and returns the level at which its parts are to be
// extracted. With nivel 3, for example, the parts are at 4 if there is a declaration and at 3 if
// there is not.
int TNFSeR::LerDeclaracaoNfseABRASFv2(int nivel)
{
    const TLinhaLeitorV2 &l = linhaLeitorV2(Provedor);
    const bool comDeclaracao = extrairV2(Leitor, nivel, "InfDeclaracaoPrestacaoServico") ||
                               extrairV2(Leitor, nivel, "DeclaracaoPrestacaoServico");
    // Must happen while the declaration is still the current group. An identifier set here is kept
    // later, because LerIdentificacaoRpsNfseABRASFv2 builds one only when it is empty. The
    // attribute is tried as "Id" and then as "id", since XML names are case-sensitive.
    if (l.servicoPorItem && comDeclaracao) {
        NFSe.InfID.ID = Leitor.rAtributo(QStringLiteral("Id")).toString();
        if (NFSe.InfID.ID.isEmpty())
            NFSe.InfID.ID = Leitor.rAtributo(QStringLiteral("id")).toString();
    }
    return comDeclaracao ? nivel + 1 : nivel;
}

void TNFSeR::LerIndicadoresNfseABRASFv2()
{
    const TLinhaLeitorV2 &l = linhaLeitorV2(Provedor);
    TNFSe &n = NFSe;
    bool ok = false;
    n.Competencia = LerCompetenciaABRASFv2(true);
    n.RegimeEspecialTributacao =
        StrToRegimeEspecialTributacao(ok, Texto(QStringLiteral("RegimeEspecialTributacao")));
    // In both branches the incentive comes from IncentivoFiscal, while the RPS reader uses
    // IncentivadorCultural for the rows with this flag.
    if (l.indicadoresInvertidos) {
        // "0" or "SIM" is yes, anything else no.
        const auto sim = [&](const char *tag) {
            const QString t = Texto(QString::fromLatin1(tag));
            return t == QLatin1String("0") || t.toUpper() == QLatin1String("SIM") ? snSim : snNao;
        };
        n.OptanteSimplesNacional = sim("OptanteSimplesNacional");
        n.IncentivadorCultural = sim("IncentivoFiscal");
    } else {
        n.OptanteSimplesNacional = StrToSimNaoNFSe(ok, Texto(QStringLiteral("OptanteSimplesNacional")));
        n.IncentivadorCultural = StrToSimNaoNFSe(ok, Texto(QStringLiteral("IncentivoFiscal")));
    }
}

// Reads the current group into whichever record it is given, the RPS or the one it replaces, so
// the caller must extract the right group first. With tipoFixo the type is trRPS and the tag is
// not looked at.
void TNFSeR::LerIdentificacaoRpsABRASFv2(TIdentificacaoRps &r, bool tipoFixo)
{
    bool ok = false;
    r.Numero = Texto(QStringLiteral("Numero"));
    r.Serie = Texto(QStringLiteral("Serie"));
    r.Tipo = tipoFixo ? trRPS : StrToTipoRPS(ok, Texto(QStringLiteral("Tipo")));
}

void TNFSeR::LerIdentificacaoRpsNfseABRASFv2(int nivel)
{
    if (!extrairV2(Leitor, nivel, "IdentificacaoRps"))
        return;
    TNFSe &n = NFSe;
    LerIdentificacaoRpsABRASFv2(n.IdentificacaoRps, linhaLeitorV2(Provedor).tipoFixo);
    // An identifier taken from the declaration's attribute wins over the one built from the number
    // and the series.
    if (n.InfID.ID.isEmpty())
        n.InfID.ID = digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
}

// Chooses how to parse the issue date of the RPS from the row. PeloTamanho leaves the switch and
// is settled by the last line, which is also the path of the providers without a row.
QDateTime TNFSeR::LerDataRpsNfseABRASFv2() const
{
    const QString tag = QStringLiteral("DataEmissao");
    switch (linhaLeitorV2(Provedor).dataRps) {
    case TDataRpsLeituraV2::PeloTamanho:
        break;
    case TDataRpsLeituraV2::DiaMesAno:
        return LerDataNoPadrao(tag, QStringLiteral("DD/MM/YYYY"));
    case TDataRpsLeituraV2::PeloTexto: {
        const QString texto = Texto(tag);
        // The order of the tests matters. A capital M marks a 12-hour text such as "03/15/2024
        // 10:20:30 AM", with the month first; then T marks a date-time such as
        // "2024-03-15T10:20:30"; what is left is a short date without dashes or, with them, a
        // plain date.
        if (texto.contains(QLatin1Char('M')))
            return LerDataNoPadrao(tag, QStringLiteral("MM/DD/YYYY hh:nn:ss"));
        if (texto.contains(QLatin1Char('T')))
            return LerDataHora(tag);
        if (!texto.contains(QLatin1Char('-')))
            return LerDataCurta(tag);
        return LerData(tag);
    }
    }
    // "2024-03-15" has 10 characters and is read as a date; "2024-03-15T10:20:30" has 19 and keeps
    // its time. An empty text also takes the date path.
    return Texto(tag).size() <= 10 ? LerData(tag) : LerDataHora(tag);
}

// Fills the RPS data either from an Rps group or from the fields lying straight in the group that
// holds the declaration's parts. The d passed in is the level LerDeclaracaoNfseABRASFv2 returned.
void TNFSeR::LerRpsNfseABRASFv2(int d)
{
    const TLinhaLeitorV2 &l = linhaLeitorV2(Provedor);
    TNFSe &n = NFSe;
    bool ok = false;
    // With semRps the test stops before extracting, so the declaration is still the current group
    // for the reads further down.
    if (!l.semRps && extrairV2(Leitor, d, "Rps")) {
        n.DataEmissaoRps = LerDataRpsNfseABRASFv2();
        n.Status = StrToStatusRPS(ok, Texto(QStringLiteral("Status")));
        const QString rps = Leitor.Grupo;
        // Called after the date and the status because it moves the current group to
        // IdentificacaoRps.
        LerIdentificacaoRpsNfseABRASFv2(d + 1);
        Leitor.Grupo = rps;
        if (extrairV2(Leitor, d + 1, "RpsSubstituido"))
            LerIdentificacaoRpsABRASFv2(n.RpsSubstituido, false);
        return;
    }
    n.DataEmissaoRps = LerData(QStringLiteral("DataEmissao"));
    n.Status = StrToStatusRPS(ok, Texto(QStringLiteral("Status")));
    // For rows with numeroRpsNaNfse only the number is taken, from InfNfse; the series, the type
    // and the identifier are not touched on this path.
    if (!l.numeroRpsNaNfse)
        LerIdentificacaoRpsNfseABRASFv2(d);
    else if (extrairV2(Leitor, d, "InfNfse"))
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("NumeroRps"));
    if (extrairV2(Leitor, d, "RpsSubstituido"))
        LerIdentificacaoRpsABRASFv2(n.RpsSubstituido, false);
}

void TNFSeR::LerIssRetidoEmGrupoABRASFv2()
{
    // Read at the NFS-e's level without losing the NFS-e block the
    // declaration's parts may be searched in.
    const int nivel = std::max(NivelNfse, 1);
    const QString bloco = Leitor.Niveis.value(nivel);
    if (extrairV2(Leitor, nivel, "IssRetido")) {
        bool ok = false;
        NFSe.Servico.Valores.IssRetido = StrToIssRetido(ok, Texto(QStringLiteral("IssRetido")), Provedor);
        NFSe.Servico.ResponsavelRetencao =
            StrToResponsavelRetencao(ok, Texto(QStringLiteral("ResponsavelRetencao")));
    }
    // Put back whether or not the group was found, since the attempt itself replaces the level's
    // text. Without this, parts searched at the next level would be looked for inside IssRetido.
    Leitor.Niveis[nivel] = bloco;
}

// Expects the caller to have extracted Servico at level d, so Valores is one level below. The
// order is fixed by the data: the withholding flag, the amounts, the withheld value, and then the
// completion that subtracts them.
void TNFSeR::LerServicoNfseABRASFv2(int d)
{
    const TLinhaLeitorV2 &l = linhaLeitorV2(Provedor);
    TDadosServico &s = NFSe.Servico;
    TValores &v = s.Valores;
    bool ok = false;
    // For these rows the responsible party follows from the flag: withheld means the customer,
    // anything else the provider. A row with issRetidoEmGrupo already has both fields from
    // LerIssRetidoEmGrupoABRASFv2, and reading them again here would overwrite them.
    if (l.indicadoresInvertidos) {
        s.ResponsavelRetencao = v.IssRetido == irRetencao ? rrTomador : rrPrestador;
    } else if (!l.issRetidoEmGrupo) {
        v.IssRetido = StrToIssRetido(ok, Texto(QStringLiteral("IssRetido")), proNenhum);
        s.ResponsavelRetencao = StrToResponsavelRetencao(ok, Texto(QStringLiteral("ResponsavelRetencao")));
    }
    LerItemListaServico();
    s.CodigoCnae = Texto(QStringLiteral("CodigoCnae"));
    s.CodigoTributacaoMunicipio = Texto(QStringLiteral("CodigoTributacaoMunicipio"));
    s.Discriminacao = Texto(QStringLiteral("Discriminacao"));
    s.Descricao = Texto(QStringLiteral("Descricao"));
    s.CodigoMunicipio = Texto(QStringLiteral("CodigoMunicipio"));
    s.CodigoPais = Leitor.rCampo(tcInt, QStringLiteral("CodigoPais")).toInt();
    s.ExigibilidadeISS = StrToExigibilidadeISS(
        ok, Texto(l.tagExigibilidade ? QStringLiteral("Exigibilidade") : QStringLiteral("ExigibilidadeISS")));
    s.MunicipioIncidencia = Leitor.rCampo(tcInt, QStringLiteral("MunicipioIncidencia")).toInt();
    // Without a municipality of incidence, the tax is placed in the municipality of the service.
    if (s.MunicipioIncidencia == 0)
        s.MunicipioIncidencia = Leitor.rCampo(tcInt, QStringLiteral("CodigoMunicipio")).toInt();
    const QString servico = Leitor.Grupo;

    if (extrairV2(Leitor, d + 1, "Valores"))
        LerValoresServicoNfseABRASFv2();
    // Reads the withheld value and the discounts from the current group, so it has to run before
    // the service's group is put back.
    LerRetidoNfseABRASFv2();
    Leitor.Grupo = servico;
    CompletarValoresABRASF();
}

void TNFSeR::LerValoresServicoNfseABRASFv2()
{
    TValores &v = NFSe.Servico.Valores;
    v.ValorServicos = Moeda(QStringLiteral("ValorServicos"));
    v.ValorDeducoes = Moeda(QStringLiteral("ValorDeducoes"));
    v.ValorPis = Moeda(QStringLiteral("ValorPis"));
    v.ValorCofins = Moeda(QStringLiteral("ValorCofins"));
    v.ValorInss = Moeda(QStringLiteral("ValorInss"));
    v.ValorIr = Moeda(QStringLiteral("ValorIr"));
    v.ValorCsll = Moeda(QStringLiteral("ValorCsll"));
    v.OutrasRetencoes = Moeda(QStringLiteral("OutrasRetencoes"));
    // ValoresNfse may have given the ISS and the rate already.
    if (v.ValorIss == rtl::Currency())
        v.ValorIss = Moeda(QStringLiteral("ValorIss"));
    // The rate is looked for in up to three places: what ValoresNfse left, then Aliquota, then
    // AliquotaServicos, each only while the rate is still zero.
    if (v.Aliquota == 0)
        v.Aliquota = Decimal(tcDe3, QStringLiteral("Aliquota"));
    if (v.Aliquota == 0)
        v.Aliquota = Decimal(tcDe3, QStringLiteral("AliquotaServicos"));
    // Applied after the rate is settled, whichever tag gave it: 0.05 becomes 5.
    if (linhaLeitorV2(Provedor).aliquotaCentesimos)
        v.Aliquota *= 100;
}

void TNFSeR::LerRetidoNfseABRASFv2()
{
    const TLinhaLeitorV2 &l = linhaLeitorV2(Provedor);
    TValores &v = NFSe.Servico.Valores;
    // For rows with this flag ValorIss is read from the document again and not from v, and only
    // when ISS is withheld; otherwise the withheld value is zero.
    if (l.retidoPeloValorIssNfse)
        v.ValorIssRetido = v.IssRetido == irRetencao ? Moeda(QStringLiteral("ValorIss")) : rtl::Currency();
    else
        v.ValorIssRetido = Moeda(QStringLiteral("ValorIssRetido"));
    v.DescontoCondicionado = Moeda(QStringLiteral("DescontoCondicionado"));
    v.DescontoIncondicionado = Moeda(QStringLiteral("DescontoIncondicionado"));
    // Past this point ISS is withheld but no amount came. For a row with ValorIss, an ISS of 50.00
    // becomes 50.00 withheld. For a row with Calculado, services of 333.33 at 3.33% give
    // 11.099889, which is rounded to four places as 11.0999.
    if (v.ValorIssRetido != rtl::Currency() || v.IssRetido != irRetencao)
        return;
    // ISS withheld and no withheld value: the row says where it comes from;
    // the ISS itself is then not due from the provider.
    if (l.retidoDerivado == TRetidoDerivadoV2::ValorIss)
        v.ValorIssRetido = v.ValorIss;
    else if (l.retidoDerivado == TRetidoDerivadoV2::Calculado)
        v.ValorIssRetido =
            rtl::Currency(std::round(v.ValorServicos.toDouble() * v.Aliquota / 100 * 10000) / 10000);
    // Has to stay after the derivation: cleared any earlier, the row that copies ValorIss would
    // copy zero.
    v.ValorIss = rtl::Currency();
}

// Reads one Servico per item until the next one is missing, with no upper limit, unlike the ten of
// the RPS reader. The item gets its text and amounts; codes, municipality and withholding go to
// the single service record, so the last Servico decides them.
void TNFSeR::LerServicosPorItemABRASFv2(int d)
{
    TDadosServico &s = NFSe.Servico;
    TValores &v = s.Valores;
    bool ok = false;
    // Keeps a second reading into the same object from doubling the items.
    s.ItemServico.Clear();
    for (int i = 1; !Leitor.rExtrai(d, QStringLiteral("Servico"), QString(), i).isEmpty(); ++i) {
        LerItemListaServico();
        TItemServicoCollectionItem &item = *s.ItemServico.New();
        v.IssRetido = StrToIssRetido(ok, Texto(QStringLiteral("IssRetido")), Provedor);
        item.Descricao = Texto(QStringLiteral("Discriminacao"));
        s.CodigoMunicipio = Texto(QStringLiteral("CodigoMunicipio"));
        s.ExigibilidadeISS = StrToExigibilidadeISS(ok, Texto(QStringLiteral("ExigibilidadeISS")));
        s.MunicipioIncidencia = Leitor.rCampo(tcInt, QStringLiteral("MunicipioIncidencia")).toInt();
        s.CodigoCnae = Texto(QStringLiteral("CodigoCnae"));
        s.CodigoTributacaoMunicipio = Texto(QStringLiteral("CodigoTributacaoMunicipio"));
        s.CodigoPais = Leitor.rCampo(tcInt, QStringLiteral("CodigoPais")).toInt();
        s.NumeroProcesso = Texto(QStringLiteral("NumeroProcesso"));
        s.ResponsavelRetencao = StrToResponsavelRetencao(ok, Texto(QStringLiteral("ResponsavelRetencao")));
        if (extrairV2(Leitor, d + 1, "Valores"))
            LerValoresItemABRASFv2(item);
    }
    // The service's deductions and federal taxes are the items' sums.
    for (int i = 0; i < s.ItemServico.Count(); ++i) {
        // The sums are added to what the service already holds, so those fields must be zero on
        // entry. Services, ISS and discounts are not summed; for these rows the services and the
        // ISS were copied from ValoresNfse before.
        const TItemServicoCollectionItem &item = *s.ItemServico.GetItem(i);
        v.ValorDeducoes += item.ValorDeducoes;
        v.ValorPis += item.ValorPis;
        v.ValorCofins += item.ValorCofins;
        v.ValorIr += item.ValorIr;
        v.ValorCsll += item.ValorCsll;
        v.ValorInss += item.ValorInss;
    }
}

void TNFSeR::LerValoresItemABRASFv2(TItemServicoCollectionItem &item)
{
    // The layout's service has no quantity to read here, so the item counts as one unit and its
    // unit price and total both equal the services: 250.00 gives 1 × 250.00 = 250.00.
    item.Quantidade = rtl::Currency(1.0);
    item.ValorServicos = Moeda(QStringLiteral("ValorServicos"));
    item.ValorUnitario = item.ValorServicos;
    item.ValorTotal = item.ValorServicos;
    item.ValorDeducoes = Moeda(QStringLiteral("ValorDeducoes"));
    item.ValorIss = Moeda(QStringLiteral("ValorIss"));
    item.ValorTTS() = Moeda(QStringLiteral("ValorTTS"));
    item.QuantDiarias() = Moeda(QStringLiteral("QuantDiarias"));
    item.Aliquota = Decimal(tcDe3, QStringLiteral("Aliquota"));
    item.BaseCalculo = Moeda(QStringLiteral("BaseCalculo"));
    item.DescontoIncondicionado = Moeda(QStringLiteral("DescontoIncondicionado"));
    item.DescontoCondicionado = Moeda(QStringLiteral("DescontoCondicionado"));
    item.ValorPis = Moeda(QStringLiteral("ValorPis"));
    item.ValorCofins = Moeda(QStringLiteral("ValorCofins"));
    item.ValorInss = Moeda(QStringLiteral("ValorInss"));
    item.ValorIr = Moeda(QStringLiteral("ValorIr"));
    item.ValorCsll = Moeda(QStringLiteral("ValorCsll"));
}

// Reads the provider named in the declaration, after LerPrestadorServicoABRASFv2 has read the
// note's own provider group. Registration and number from here therefore replace what that group
// gave.
void TNFSeR::LerPrestadorNfseABRASFv2(int d)
{
    if (!extrairV2(Leitor, d, "Prestador"))
        return;
    const TLinhaLeitorV2 &l = linhaLeitorV2(Provedor);
    TNFSe &n = NFSe;
    TIdentificacaoPrestador &ip = n.PrestadorServico.IdentificacaoPrestador;
    n.Prestador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
    // The same choice as in the RPS reader, with the NFS-e column of the row: outside ve100 and
    // without the flag, Cnpj is read straight from Prestador and nothing further is looked at.
    if (VersaoNFSe != TVersaoNFSe::ve100 && !l.prestadorCpfCnpjNfse) {
        n.Prestador.Cnpj = Texto(QStringLiteral("Cnpj"));
        ip.Cnpj = n.Prestador.Cnpj;
        ip.InscricaoMunicipal = n.Prestador.InscricaoMunicipal;
        return;
    }
    ip.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
    // Read before the CpfCnpj extraction, which moves the current group away from Prestador.
    if (l.razaoSocialNaDeclaracao)
        n.PrestadorServico.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
    if (extrairV2(Leitor, d + 1, "CpfCnpj"))
        ip.Cnpj = CpfOuCnpjABRASFv2();
    // When there is no CpfCnpj group, this copies the number already read from the note's provider
    // group.
    n.Prestador.Cnpj = ip.Cnpj;
}

void TNFSeR::LerTomadorNfseABRASFv2(int d)
{
    if (!extrairV2(Leitor, d, "TomadorServico") && !extrairV2(Leitor, d, "Tomador"))
        return;
    TDadosTomador &t = NFSe.Tomador;
    t.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
    LerEnderecoABRASF(t.Endereco, true);
    // Relies on the provider's address having been read earlier in LerNfseABRASFv2; moving the
    // customer's call ahead of it would leave the state empty.
    if (t.Endereco.UF.isEmpty())
        t.Endereco.UF = NFSe.PrestadorServico.Endereco.UF;
    const QString tomador = Leitor.Grupo;
    if (extrairV2(Leitor, d + 1, "IdentificacaoTomador")) {
        t.IdentificacaoTomador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
        if (extrairV2(Leitor, d + 2, "CpfCnpj"))
            t.IdentificacaoTomador.CpfCnpj = CpfOuCnpjABRASFv2();
    }
    Leitor.Grupo = tomador;
    Leitor.rExtrai(d + 1, QStringLiteral("Contato"));
    if (!Leitor.Grupo.isEmpty())
        LerContatoABRASFv2(t.Contato);
}

// Each amount is assigned without checking what the service already holds, so this group has the
// last word on the taxes, the discounts, the ISS and the net value. The deductions, the base and
// the services are left as they were.
void TNFSeR::LerGrupoValoresServicoABRASFv2(int d)
{
    if (!extrairV2(Leitor, d, "ValoresServico"))
        return;
    TValores &v = NFSe.Servico.Valores;
    v.ValorPis = Moeda(QStringLiteral("ValorPis"));
    v.ValorCofins = Moeda(QStringLiteral("ValorCofins"));
    v.ValorInss = Moeda(QStringLiteral("ValorInss"));
    v.ValorIr = Moeda(QStringLiteral("ValorIr"));
    v.ValorCsll = Moeda(QStringLiteral("ValorCsll"));
    v.ValorIss = Moeda(QStringLiteral("ValorIss"));
    v.ValorLiquidoNfse = Moeda(QStringLiteral("ValorLiquidoNfse"));
    v.DescontoIncondicionado = Moeda(QStringLiteral("DescontoIncondicionado"));
    v.DescontoCondicionado = Moeda(QStringLiteral("DescontoCondicionado"));
}

// Reads from the current group, which callers set to CpfCnpj first. The Cpf wins if both are
// present, and the result is the Cnpj's text, possibly empty, when there is no Cpf.
QString TNFSeR::CpfOuCnpjABRASFv2() const
{
    const QString cpf = Texto(QStringLiteral("Cpf"));
    return cpf.isEmpty() ? Texto(QStringLiteral("Cnpj")) : cpf;
}

void TNFSeR::LerContatoABRASFv2(TContato &c) const
{
    c.Telefone = Texto(QStringLiteral("Telefone"));
    c.Email = Texto(QStringLiteral("Email"));
}
