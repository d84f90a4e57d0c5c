/*
 * Maps each provider to its name, XML layout family and schema version through one constant table,
 * and finds provider parameter files on disk. The table row number equals the provider's ordinal,
 * which is what lets the layout and version lookups index it directly instead of searching. Name
 * lookup goes the other way and reads two parallel lists built from the same table at compile
 * time, so the names are written down once. Compile-time checks hold the table to the provider
 * type. The file lookup uses none of this and depends only on its arguments and the folder
 * contents.
 */
#include "nfseprovedores.h"

#include <QDir>
#include <QFileInfo>

namespace {

using enum TVersaoNFSe;

// Name, layout and version are stored separately because none follows from another: proInfisc and
// proInfiscv11 share loInfisc but carry ve100 and ve110, and the latter's name is "Infisc-v11",
// not its identifier.
struct TLinhaProvedor
{
    TnfseProvedor provedor;
    // A view that owns nothing. It stays valid because each row points at a string literal, which
    // lives as long as the program.
    QStringView nome;
    TLayOutXML layout;
    TVersaoNFSe versao;
};

// One row per provider, in ordinal order (checked below).
constexpr TLinhaProvedor kProvedores[] = {
    {proNenhum, u"Nenhum", loNone, ve100},
    {proTiplan, u"Tiplan", loABRASFv1, ve100},
    {proISSNet, u"ISSNet", loABRASFv1, ve100},
    {proWebISS, u"WebISS", loABRASFv1, ve100},
    {proWebISSv2, u"WebISSv2", loABRASFv2, ve200},
    {proGINFES, u"Ginfes", loABRASFv1, ve100},
    {proIssDSF, u"IssDSF", loISSDSF, ve100},
    {proProdemge, u"Prodemge", loABRASFv1, ve100},
    {proAbaco, u"Abaco", loABRASFv1, ve100},
    {proBetha, u"Betha", loABRASFv1, ve100},
    {proEquiplano, u"Equiplano", loEquiplano, ve100},
    {proISSIntel, u"ISSIntel", loABRASFv1, ve100},
    {proProdam, u"Prodam", loNone, ve100},
    {proGovBR, u"GovBR", loABRASFv1, ve100},
    {proRecife, u"Recife", loABRASFv1, ve100},
    {proSimplISS, u"SimplISS", loABRASFv1, ve100},
    {proThema, u"Thema", loABRASFv1, ve100},
    {proRJ, u"RJ", loABRASFv1, ve100},
    {proPublica, u"Publica", loABRASFv1, ve100},
    {profintelISS, u"fintelISS", loABRASFv2, ve200},
    {proDigifred, u"Digifred", loABRASFv2, ve200},
    {proBetim, u"Betim", loNone, ve100},
    {proSaatri, u"Saatri", loABRASFv2, ve200},
    {proFISSLex, u"FISSLex", loABRASFv1, ve100},
    {proGoiania, u"Goiania", loABRASFv2, ve200},
    {proIssCuritiba, u"ISSCuritiba", loABRASFv1, ve100},
    {proBHISS, u"BHISS", loABRASFv1, ve100},
    {proNatal, u"Natal", loABRASFv1, ve100},
    {proISSDigital, u"ISSDigital", loABRASFv2, ve200},
    {proISSe, u"ISSe", loABRASFv2, ve200},
    {pro4R, u"4R", loABRASFv2, ve200},
    {proGovDigital, u"GovDigital", loABRASFv2, ve200},
    {proFiorilli, u"Fiorilli", loABRASFv2, ve200},
    {proCoplan, u"Coplan", loABRASFv2, ve200},
    {proProdata, u"Prodata", loABRASFv2, ve200},
    {proAgili, u"Agili", loAgili, ve100},
    {proVirtual, u"Virtual", loABRASFv2, ve200},
    {proPVH, u"PVH", loABRASFv2, ve200},
    {proFreire, u"Freire", loNone, ve100},
    {proLink3, u"Link3", loABRASFv2, ve200},
    {proSpeedGov, u"SpeedGov", loABRASFv1, ve100},
    {proVitoria, u"Vitoria", loABRASFv2, ve200},
    {proMitra, u"Mitra", loABRASFv2, ve200},
    {ProTecnos, u"Tecnos", loABRASFv2, ve200},
    {proPronim, u"Pronim", loABRASFv1, ve100},
    {proActcon, u"Actcon", loABRASFv1, ve100},
    {proEL, u"EL", loEL, ve100},
    {proEgoverneISS, u"EgoverneISS", loEGoverneISS, ve100},
    {proSisPMJP, u"SisPMJP", loABRASFv2, ve200},
    {proSystemPro, u"SystemPro", loABRASFv2, ve200},
    {proInfisc, u"Infisc", loInfisc, ve100},
    {proSalvador, u"Salvador", loABRASFv1, ve100},
    {proDBSeller, u"DBSeller", loABRASFv1, ve100},
    {proLexsom, u"Lexsom", loABRASFv1, ve100},
    {proABRASFv1, u"ABRASFv1", loABRASFv1, ve100},
    {proABRASFv2, u"ABRASFv2", loABRASFv2, ve200},
    {proNFSeBrasil, u"NFSeBrasil", loABRASFv1, ve200},
    {proTinus, u"Tinus", loABRASFv1, ve100},
    {proSJP, u"SJP", loABRASFv1, ve100},
    {proCONAM, u"CONAM", loCONAM, ve100},
    {proEReceita, u"EReceita", loABRASFv2, ve200},
    {proGoverna, u"Governa", loGoverna, ve100},
    {proNEAInformatica, u"NEAInformatica", loABRASFv2, ve200},
    {proNotaInteligente, u"NotaInteligente", loABRASFv2, ve200},
    {proSP, u"SP", loSP, ve100},
    {proPronimv2, u"Pronimv2", loABRASFv2, ve200},
    {proABase, u"ABase", loABRASFv2, ve200},
    {proVersaTecnologia, u"VersaTecnologia", loABRASFv2, ve200},
    {proCIGA, u"CIGA", loABRASFv1, ve100},
    {proSiam, u"Siam", loABRASFv2, ve200},
    {proAgiliv2, u"Agiliv2", loAgili, ve200},
    {proBethav2, u"Bethav2", loABRASFv2, ve200},
    {proActconv2, u"Actconv2", loABRASFv2, ve200},
    {proInfiscv11, u"Infisc-v11", loInfisc, ve110},
    {proFriburgo, u"Friburgo", loABRASFv2, ve200},
    {proCTA, u"CTA", loISSDSF, ve100},
    {proNotaBlu, u"NotaBlu", loSP, ve100},
    {proSMARAPD, u"Smarapd", loSMARAPD, ve100},
    {proSmarAPDABRASF, u"SmarAPDABRASF", loABRASFv2, ve200},
    {proActconv201, u"Actconv201", loABRASFv2, ve200},
    {proActconv202, u"Actconv202", loABRASFv2, ve200},
    {proActconv204, u"Actconv204", loABRASFv2, ve200},
    {proSigep, u"Sigep", loABRASFv2, ve200},
    {proSafeWeb, u"SafeWeb", loABRASFv2, ve200},
    {proSH3, u"SH3", loABRASFv2, ve200},
    {proSIAPNet, u"SIAPNet", loABRASFv2, ve200},
    {proIPM, u"IPM", loIPM, ve100},
    {proBelford, u"Belford", loABRASFv2, ve200},
    {proISSJoinville, u"ISSJoinville", loABRASFv2, ve200},
    {proAsten, u"Asten", loABRASFv2, ve200},
    {proELv2, u"ELv2", loABRASFv2, ve200},
    {proTiplanv2, u"Tiplanv2", loABRASFv2, ve200},
    {proGiss, u"Giss", loABRASFv2, ve200},
    {proDeISS, u"DeISS", loABRASFv2, ve200},
    {proTcheInfov2, u"TcheInfov2", loABRASFv2, ve200},
    {proDataSmart, u"DataSmart", loABRASFv2, ve200},
    {proMetropolisWeb, u"MetropolisWeb", loABRASFv1, ve100},
    {proDesenvolve, u"Desenvolve", loABRASFv2, ve200},
    {proCenti, u"Centi", loABRASFv2, ve200},
    {proRLZ, u"RLZ", loABRASFv2, ve200},
    {proSigCorp, u"SigCorp", loABRASFv2, ve200},
    {proGiap, u"Giap", loGiap, ve200},
    {proAssessorPublico, u"AssessorPublico", loAssessorPublico, ve100},
    {proSigIss, u"SigIss", loSigIss, ve100},
    {proElotech, u"Elotech", loABRASFv2, ve200},
    {proSilTecnologia, u"SilTecnologia", loABRASFv1, ve100},
    {proiiBrasilv2, u"iiBrasilv2", loABRASFv2, ve100},
    {proWebFisco, u"WEBFISCO", loWebFisco, ve100},
    {proDSFSJC, u"DSFSJC", loABRASFv1, ve100},
    {proSimplISSv2, u"SimplISSv2", loABRASFv2, ve200},
    {proLencois, u"Lencois", loLencois, ve110},
    {progeNFe, u"geNFe", loABRASFv1, ve100},
    {proMegaSoft, u"MegaSoft", loABRASFv2, ve200},
    {proModernizacaoPublica, u"ModernizacaoPublica", loABRASFv2, ve200},
    {proSiat, u"Siat", loSiat, ve100},
    {proSmarAPDv1, u"SmarAPDv1", loABRASFv1, ve100},
    {proFuturize, u"Futurize", loABRASFv2, ve200},
    {proGeisWeb, u"GeisWeb", loGeisWeb, ve100},
    {proAEG, u"AEG", loABRASFv2, ve200},
    {proSiapSistemas, u"SiapSistemas", loABRASFv2, ve200},
    {proDSFv2, u"DSFv2", loABRASFv2, ve200},
    {proAdm, u"Adm", loABRASFv2, ve200},
    {proSmarAPDv23, u"SmarAPDv23", loABRASFv2, ve200},
    {proAbacov2, u"Abacov2", loABRASFv2, ve200},
};

constexpr std::size_t kQtdProvedores = std::size(kProvedores);
// A provider added to the type without a row here, or the reverse, stops the build. Together with
// the order check this gives each ordinal exactly one row.
static_assert(kQtdProvedores == static_cast<std::size_t>(QuantidadeEnumeradoNFSe<TnfseProvedor>()));

// Row i must hold the provider whose ordinal is i. For example, proWebISSv2 sits in row 4 and so
// must have ordinal 4.
constexpr bool ProvedoresEmOrdem()
{
    for (std::size_t i = 0; i < kQtdProvedores; ++i)
        if (static_cast<std::size_t>(kProvedores[i].provedor) != i)
            return false;
    return true;
}
// LayoutDoProvedor and VersaoDoProvedor rely on this: two swapped rows would otherwise compile and
// hand one provider the layout and version of the other.
static_assert(ProvedoresEmOrdem(), "provider rows must follow the ordinal order");

// The name and value columns as the parallel lists the conversion reads.
struct TColunasNome
{
    QStringView nomes[kQtdProvedores];
    TnfseProvedor valores[kQtdProvedores];
};

// Built at compile time from kProvedores, so a new row reaches the name lookup with no further
// edit. Index i means the same provider in both lists.
constexpr TColunasNome kColunas = [] {
    TColunasNome c{};
    for (std::size_t i = 0; i < kQtdProvedores; ++i) {
        c.nomes[i] = kProvedores[i].nome;
        c.valores[i] = kProvedores[i].provedor;
    }
    return c;
}();

// Must be asked before indexing the table. The cast to an unsigned type turns a negative ordinal
// into a huge number, so the single comparison rejects values below and above the range.
bool NoIntervalo(TnfseProvedor p)
{
    return static_cast<std::size_t>(p) < kQtdProvedores;
}

} // namespace

// The position of the name in the first list selects the value in the second: "Ginfes" is at index
// 5 of nomes, and index 5 of valores is proGINFES.
TnfseProvedor NomeParaProvedor(bool &ok, const QString &nome)
{
    return StrToEnumerado(ok, nome, kColunas.nomes, kColunas.valores);
}

TLayOutXML LayoutDoProvedor(TnfseProvedor provedor)
{
    return NoIntervalo(provedor) ? kProvedores[provedor].layout : loNone;
}

TVersaoNFSe VersaoDoProvedor(TnfseProvedor provedor)
{
    return NoIntervalo(provedor) ? kProvedores[provedor].versao : TVersaoNFSe::ve100;
}

// The folder must end with a separator, since the name is appended as it is: "cfg/" gives
// "cfg/Cidades.ini", while "cfg" would give "cfgCidades.ini".
QString ArquivoParametroNFSe(const QString &pasta, const QString &nome)
{
    const QString exato = pasta + nome;
    // The exact spelling wins over others that differ only in case. A folder bearing the name does
    // not count as a match.
    if (QFileInfo(exato).isFile())
        return exato;
    // Hidden files are listed too, because the exact test above accepts them. Sorting by name
    // makes the choice repeatable when several spellings exist. A folder that does not exist gives
    // an empty list, and so an empty result.
    const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The path returned carries the spelling found on disk, not the one asked for, so it can be
    // opened where case matters.
    for (const QString &n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return pasta + n;
    return {};
}
