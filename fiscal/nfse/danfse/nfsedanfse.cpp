#include "nfsedanfse.h"

namespace {

// Values without a row have no description. A row with a provider reads so
// only for that provider and is listed before the general row of its value.
struct TLinhaNatureza
{
    TnfseNaturezaOperacao valor;
    TnfseProvedor provedor; // proNenhum: any provider
    QStringView texto;
};

constexpr TLinhaNatureza kNaturezas[] = {
    {no1, proNenhum, u"1 - Tributação no município"},
    {no2, proNenhum, u"2 - Tributação fora do município"},
    {no3, proNenhum, u"3 - Isenção"},
    {no4, proNenhum, u"4 - Imune"},
    {no5, proNenhum, u"5 - Exigibilidade susp. por decisão judicial"},
    {no6, proNenhum, u"6 - Exigibilidade susp. por proced. adm."},
    {no51, proNenhum, u"5.1 - Tributacao No Municipio com retenção de ISS"},
    {no52, proNenhum, u"9 - Tributacao No Municipio Sem Retenção de ISS"},
    {no58, proNenhum, u"5.8 - Não tributável"},
    {no59, proNenhum, u"7 - Simples Nacional (Dentro Estado)"},
    {no61, proNenhum, u"6.1 - Tributacao No Municipio Com Retenção de ISS"},
    {no62, proNenhum, u"6.2 - Tributacao No Municipio Sem Retenção de ISS"},
    {no63, proThema, u"6.3 - Tributação fora do municipio sem retenção de ISS"},
    {no63, proNenhum, u"6.3 - Tributação fora do municipio com retenção de ISS"},
    {no64, proThema, u"6.4 - Tributacao fora do municipio com retenção de ISS"},
    {no64, proNenhum, u"6.4 - Tributacao fora do municipio sem retenção de ISS"},
    {no68, proNenhum, u"6.8 - Não tributável"},
    {no69, proNenhum, u"8 - Simples Nacional (Fora Estado)"},
    {no78, proNenhum, u"7.8 - Não tributável"},
    {no79, proNenhum, u"7.9 - Imposto recolhido pelo regime único de arrecadação"},
    {no101, proNenhum, u"101 - ISS devido no município"},
    {no103, proNenhum, u"103 - ISENTO"},
    {no106, proNenhum, u"106 - ISS FIXO"},
    {no107, proNenhum, u"107 - ISS devido para o Municipio (Simples Nacional)"},
    {no108, proNenhum, u"108 - ISS devido para outro Muinicipio (Simples Nacional)"},
    {no110, proNenhum, u"110 - ISS retido pelo tomador devido para outros municipios (Simples Nacional)"},
    {no111, proNenhum, u"111 - ISS RECOLHIDO NO PROJETO"},
    {no112, proNenhum, u"112 - ISS NÃO TRIBUTÁVEL"},
    {no113, proNenhum, u"113 - Nota Eletronica Avulsa"},
    {no114, proNenhum, u"104 - ISS devido para origem prestado outro Município"},
    {no115, proNenhum, u"115 - ISS devido para municipio, prestado em outro municipio"},
    {no121, proNenhum, u"121 - ISS Fixo (Sociedade de Profissionais)"},
    {no201, proNenhum, u"201 - ISS retido pelo tomador ou intermediário do serviço"},
    {no301, proNenhum, u"301 - Operação imune, isenta ou não tributada"},
    {no501, proNenhum, u"501 - ISS devido no município (Simples Nacional)"},
    {no511, proPublica, u"511 - ISS devido para outro município (Simples Nacional)"},
    {no511, proNenhum, u"511 - Prestação de serviço no município - iss mensal sem retenção na fonte"},
    {no512, proNenhum, u"512 - Prestação de serviço no município - iss mensal com retenção na fonte"},
    {no515, proNenhum, u"515 - Prestação de serviço iss distribuido por rateio com retenção na fonte"},
    {no521, proNenhum, u"521 - Construção civil - no município - iss mensal sem retenção na fonte"},
    {no522, proNenhum, u"522 - Construção civil - no município - iss mensal com retenção na fonte"},
    {no539, proNenhum, u"539 - Prestacao de serviço - recolhimento antecipado"},
    {no541, proNenhum, u"541 - MEI (Simples Nacional)"},
    {no549, proNenhum, u"549 - Prestacao de serviço - isento ou imune - nao tributavel"},
    {no601, proNenhum, u"601 - ISS retido pelo tomador ou intermediário do serviço (Simples Nacional)"},
    {no611, proNenhum, u"611 - Prestação de serviço em outro município - iss mensal sem retenção na fonte"},
    {no612, proNenhum, u"612 - Prestação de serviço em outro município - iss mensal com retenção na fonte"},
    {no613, proNenhum,
     u"613 - Prestação de serviço em outro município - iss mensal devido no local da prestaçâo"},
    {no615, proNenhum,
     u"615 - Prestação de serviço em outro município - devido em outro município - semretenção na fonte"},
    {no621, proNenhum, u"621 - Construção civil - outro município - iss mensal sem retenção na fonte"},
    {no622, proNenhum, u"622 - Construção civil - em outro município - iss mensal com retenção na fonte"},
    {no701, proNenhum, u"701 - Operação imune, isenta ou não tributada (Simples Nacional)"},
    {no711, proNenhum, u"711 - Prestação de serviço para o exterior - iss mensal sem retenção na fonte"},
    {no712, proNenhum, u"712 - Prestação de serviço para o exterior - iss mensal com retenção na fonte"},
    {no901, proNenhum, u"901 - ISS retido ou sujeito à substituição tributária devido no município"},
    {no902, proNenhum, u"902 - ISS retido ou sujeito à substituição tributária devido para outro município"},
    {no911, proNenhum, u"911 - Prestação de serviço não enquadrada nas situações anteriores - sem retenção"},
    {no912, proNenhum, u"912 - Prestação de serviço não enquadrada nas situações anteriores - com retenção"},
    {no921, proNenhum, u"921 - ISS a ser recolhido pelo prestador do serviço"},
    {no931, proNenhum, u"931 - Serviço imune, isento ou não tributado"},
    {no951, proNenhum,
     u"951 - ISS retido ou sujeito à substituição tributária no município (prestador optante pelo Simples "
     u"Nacional)"},
    {no952, proNenhum,
     u"952 - ISS retido ou sujeito à substituição tributária, devido para outro município (prestador optante "
     u"pelo Simples"},
    {no971, proNenhum,
     u"971 - ISS a ser recolhido pelo prestador do serviço (prestador optante pelo Simples Nacional)"},
    {no981, proNenhum,
     u"981 - Serviço imune, isento ou não tributado (prestador optante pelo Simples Nacional)"},
    {no991, proNenhum, u"991 - Nota Fiscal de Serviços Avulsa (ISS pago antecipadamente pelo prestador)"},
};

constexpr QStringView kRegimes[] = {
    u"0 - Nenhum",
    u"1 - Microempresa municipal",
    u"2 - Estimativa",
    u"3 - Sociedade de profissionais",
    u"4 - Cooperativa",
    u"5 - Microempresário Individual (MEI)",
    u"6 - Microempresário e Empresa de Pequeno Porte (ME EPP)",
    u"7 - Lucro Real",
    u"8 - Lucro Presumido",
    u"9 - Simples Nacional",
    u"10 - Imune",
    u"11 - Empresa Individual de Resp. Limitada (EIRELI)",
    u"12 - Empresa de Pequeno Porte (EPP)",
    u"13 - Microempresário",
    u"14 - Outros/Sem Vinculo",
};
static_assert(std::size(kRegimes) == retOutros + 1);

constexpr QStringView kIssRetido[] = {u"1 - Sim", u"2 - Não", u"3 - Substituição"};
constexpr QStringView kSimNao[] = {u"Sim", u"Não"};

} // namespace

QString NaturezaOperacaoDescricao(TnfseNaturezaOperacao valor, TnfseProvedor provedor)
{
    for (const TLinhaNatureza &l : kNaturezas)
        if (l.valor == valor && (l.provedor == proNenhum || l.provedor == provedor))
            return l.texto.toString();
    return QString();
}

QString RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao valor)
{
    return EnumeradoToStrIndice(static_cast<int>(valor), kRegimes);
}

QString IssRetidoDescricao(SituacaoIssRetido valor)
{
    return EnumeradoToStrIndice(static_cast<int>(valor), kIssRetido);
}

QString SimNaoNFSeDescricao(TnfseSimNao valor)
{
    return EnumeradoToStrIndice(static_cast<int>(valor), kSimNao);
}
