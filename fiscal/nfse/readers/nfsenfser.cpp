/*
 * Turns the XML of an NFS-e or an RPS held in Leitor.Arquivo into the fields of NFSe.
 * InterpretarDocumento picks the kind by marker text, a detection step settles Provedor while it
 * is still proNenhum, and the provider gives the version, the layout and a row of reading options;
 * the layout then picks its reader from one of two tables. For an NFS-e, common elements are read
 * before the layout reader, cancellation and substitution after it. The steps share Leitor, whose
 * current group decides what Texto and the date helpers see, so the order of rExtrai and Grupo
 * changes matters. Parsed copies of Cidades.ini are shared by all readers under one mutex.
 */
#include "nfsenfser.h"

#include "dateutils.h"
#include "dfenfecomum.h"
#include "exceptions.h"
#include "formatting.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfseconversao_municipios.h"
#include "nfsenfse.h"
#include "nfseprovedores.h"
#include "nfseservicos.h"
#include "nfsenfser_linhas.h"
#include "nfsenfsew_issdsf.h"
#include "radudfeexception.h"
#include "strutils.h"
#include "vx_inidocument.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>

using dfenfecomum::digitos;
using namespace nfsenfser;

namespace {

// The layout readers, by layout; a layout without one reads as false.
using TLeitorDeLayout = bool (TNFSeR::*)();

constexpr auto kLeitoresRps = [] {
    // The braces null every slot, so a layout not assigned below stays null and executarLeitorNFSe
    // can tell it has no reader.
    std::array<TLeitorDeLayout, QuantidadeEnumeradoNFSe<TLayOutXML>()> t{};
    t[loABRASFv1] = &TNFSeR::LerRpsABRASFv1;
    t[loABRASFv2] = &TNFSeR::LerRpsABRASFv2;
    t[loISSDSF] = &TNFSeR::LerRpsISSDSF;
    t[loSiat] = &TNFSeR::LerRpsSiat;
    t[loSP] = &TNFSeR::LerRpsSP;
    t[loAgili] = &TNFSeR::LerRpsAgili;
    t[loEL] = &TNFSeR::LerRpsEL;
    t[loEquiplano] = &TNFSeR::LerRpsEquiplano;
    t[loGoverna] = &TNFSeR::LerRpsGoverna;
    t[loAssessorPublico] = &TNFSeR::LerRpsAssessorPublico;
    t[loSMARAPD] = &TNFSeR::LerRpsSMARAPD;
    return t;
}();

// Not the same set as the RPS table: loIPM or loCONAM, for instance, are read only as NFS-e, and
// loAssessorPublico only as RPS.
constexpr auto kLeitoresNfse = [] {
    std::array<TLeitorDeLayout, QuantidadeEnumeradoNFSe<TLayOutXML>()> t{};
    t[loABRASFv1] = &TNFSeR::LerNfseABRASFv1;
    t[loABRASFv2] = &TNFSeR::LerNfseABRASFv2;
    t[loISSDSF] = &TNFSeR::LerNfseISSDSF;
    t[loSiat] = &TNFSeR::LerNfseSiat;
    t[loSP] = &TNFSeR::LerNfseSP;
    t[loInfisc] = &TNFSeR::LerNfseInfisc;
    t[loAgili] = &TNFSeR::LerNfseAgili;
    t[loEL] = &TNFSeR::LerNfseEL;
    t[loEquiplano] = &TNFSeR::LerNfseEquiplano;
    t[loGiap] = &TNFSeR::LerNfseGiap;
    t[loSigIss] = &TNFSeR::LerNfseSigIss;
    t[loGoverna] = &TNFSeR::LerNfseGoverna;
    t[loCONAM] = &TNFSeR::LerNfseCONAM;
    t[loSMARAPD] = &TNFSeR::LerNfseSMARAPD;
    t[loIPM] = &TNFSeR::LerNfseIPM;
    t[loElotech] = &TNFSeR::LerNfseElotech;
    return t;
}();

bool executarLeitorNFSe(TNFSeR &r, const auto &tabela, TLayOutXML layout)
{
    // The unsigned cast lets one comparison reject values past the table and negative ones, which
    // wrap to huge indexes.
    const auto i = static_cast<std::size_t>(layout);
    return i < tabela.size() && tabela[i] ? (r.*tabela[i])() : false;
}

// Plain substring test, case-sensitive: a marker without its closing bracket also matches longer
// names, so "<Rps" is found in "<RpsSubstituido>".
bool contemMarcadorNFSe(const QString &texto, std::initializer_list<QStringView> marcas)
{
    return std::any_of(marcas.begin(), marcas.end(), [&](QStringView m) { return texto.contains(m); });
}

// Cidades.ini by path, kept while the file's modification time stays the same.
struct TCidadesIni
{
    // Modification time at parsing. It is compared for inequality, so putting back an older file
    // also causes a new reading.
    QDateTime modificado;
    TVXIniDocument documento;
};

// Guards both the cache and g_leiturasCidadesIni; take it before touching either. As a local
// static it is built on first use, whatever the order of static initialisation.
QMutex &mutexCidadesIni()
{
    static QMutex m;
    return m;
}

QHash<QString, TCidadesIni> &cacheCidadesIni()
{
    static QHash<QString, TCidadesIni> c;
    return c;
}

// Counts parsings of the file, not lookups: a lookup answered from the cache leaves it as it was.
int g_leiturasCidadesIni = 0;

// A bare date becomes midnight of that day and an invalid date stays an invalid QDateTime, which
// callers test with isValid().
QDateTime paraDataHoraNFSeR(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime();
    return v.toDateTime();
}

} // namespace

namespace nfsenfser {

// Only the order of DD, MM and YYYY is taken from padrao; the separators '.', '/' and '-' are
// interchangeable and the time is read the same way for every pattern. With "MM/DD/YYYY",
// "03/04/2024" is 4 March 2024. Empty text or "0" gives an invalid QDateTime without an error;
// other text that does not convert raises EConvertError.
QDateTime DataNoPadrao(const QString &texto, const QString &padrao)
{
    const QString t = rtl::Trim(texto);
    if (t.isEmpty() || t == QLatin1String("0"))
        return QDateTime();
    const auto erro = [&] { return rtl::EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(texto)); };

    // The order of day, month and year is the pattern's.
    const qsizetype pd = padrao.indexOf(QLatin1String("DD")), pm = padrao.indexOf(QLatin1String("MM")),
                    py = padrao.indexOf(QLatin1String("YYYY"));
    // Pairs each position with its slot in valores (0 day, 1 month, 2 year). For "MM/DD/YYYY" the
    // positions are 3, 0 and 6, so after sorting the slots come out as 1, 0, 2.
    std::array<std::pair<qsizetype, int>, 3> ordem{{{pd, 0}, {pm, 1}, {py, 2}}};
    std::sort(ordem.begin(), ordem.end());

    // Only a space parts date from time. In a text joined by 'T' the time stays stuck to the last
    // date field, which then fails to convert.
    const qsizetype espaco = t.indexOf(QLatin1Char(' '));
    const QString parteData = espaco < 0 ? t : t.left(espaco);
    QString parteHora = espaco < 0 ? QString() : rtl::Trim(t.mid(espaco + 1));
    // Both marks are noted before the next statement strips them, because the hour can only be
    // corrected once it has been parsed.
    const bool pm12 = parteHora.contains(QLatin1String("PM"), Qt::CaseInsensitive);
    const bool am12 = parteHora.contains(QLatin1String("AM"), Qt::CaseInsensitive);
    parteHora.remove(QRegularExpression(QStringLiteral("[AaPp][Mm]"))).remove(QLatin1Char(' '));

    const QStringList campos = parteData.split(QRegularExpression(QStringLiteral("[./-]")));
    if (campos.size() != 3)
        throw erro();
    int valores[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        valores[ordem[i].second] = campos[i].toInt(&ok);
        if (!ok)
            throw erro();
    }
    QDate data;
    if (!rtl::TryEncodeDate(valores[2], valores[1], valores[0], data))
        throw erro();

    // Without a time part these zeros stand, giving midnight.
    int h = 0, n = 0, s = 0;
    if (!parteHora.isEmpty()) {
        const QStringList partes = parteHora.split(QLatin1Char(':'));
        if (partes.size() < 2 || partes.size() > 3)
            throw erro();
        // ok3 starts true because seconds are optional: "10:20" is accepted as 10:20:00.
        bool ok1 = false, ok2 = false, ok3 = true;
        h = partes[0].toInt(&ok1);
        n = partes[1].toInt(&ok2);
        if (partes.size() == 3)
            s = partes[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3)
            throw erro();
        // Twelve-hour clock: 1:05 PM becomes 13:05, 12:05 PM stays 12:05 and 12:05 AM becomes
        // 0:05.
        if (pm12 && h < 12)
            h += 12;
        else if (am12 && h == 12)
            h = 0;
    }
    // Ranges are left to QTime, so an hour of 25 or a minute of 60 ends in the error below.
    const QTime hora(h, n, s);
    if (!hora.isValid())
        throw erro();
    return QDateTime(data, hora);
}

// Adds the last digit to a six-digit municipality code by finding it in the table. Text of another
// length, text that is not a number and codes without a row come back unchanged.
QString CompletarCodigoMunicipio(const QString &codigo)
{
    bool ok = false;
    const int seis = codigo.toInt(&ok);
    if (codigo.size() != 6 || !ok || seis < 0)
        return codigo;
    const auto linhas = nfsemunicipios::municipios();
    // Searches the ten codes that share the six digits: "355030" gives 3550300, and the first row
    // from there on is a match only below 3550310, such as 3550308. The binary search needs the
    // table sorted by ibge.
    const int32_t menor = seis * 10;
    const auto it = std::lower_bound(linhas.begin(), linhas.end(), menor,
                                     [](const nfsemunicipios::Municipio &m, int32_t v) { return m.ibge < v; });
    return it != linhas.end() && it->ibge < menor + 10 ? QString::number(it->ibge) : codigo;
}

// Brings a short code to seven digits by keeping the first two and padding the rest to five with
// zeros: "3512" becomes "3500012". A remainder that is missing or not a number counts as 0, so
// empty text gives "00000".
QString RepararCodigoMunicipioABRASF(const QString &codigo)
{
    if (codigo.size() >= 7)
        return codigo;
    bool ok = false;
    const int numero = codigo.mid(2, 5).toInt(&ok);
    const int n = ok ? numero : 0;
    const QString cinco = QStringLiteral("%1").arg(std::abs(n), 5, 10, QLatin1Char('0'));
    return codigo.left(2) + (n < 0 ? QLatin1Char('-') + cinco : cinco);
}

int LeiturasCidadesIni()
{
    QMutexLocker trava(&mutexCidadesIni());
    return g_leiturasCidadesIni;
}

} // namespace nfsenfser

TNFSeR::TNFSeR(TNFSe &ANFSe) : NFSe(ANFSe) {}

QString TNFSeR::Texto(const QString &tag) const
{
    return Leitor.rCampo(tcStr, tag).toString();
}

double TNFSeR::Decimal(TdfeTipoCampo tipo, const QString &tag) const
{
    return Leitor.rCampo(tipo, tag).toDouble();
}

rtl::Currency TNFSeR::Moeda(const QString &tag) const
{
    return rtl::Currency(Decimal(tcDe2, tag));
}

// Reads an address from the group the caller has already selected in Leitor. The flags switch on
// element names that only some layouts use; the municipality name is looked up last, from the code
// as finally repaired.
void TNFSeR::LerEnderecoABRASF(TEndereco &e, bool comDescricao, bool comPais, bool comIbge,
                               bool soAcimaDeZero) const
{
    e.Endereco = comDescricao ? Texto(QStringLiteral("EnderecoDescricao")) : QString();
    if (e.Endereco.isEmpty()) {
        // The group and its street element share the name Endereco: a search
        // for the street in the whole group ends at the street's closing tag,
        // keeping the group's opening tag in front of it.
        static const QString tagEndereco = QStringLiteral("<Endereco>");
        e.Endereco = Texto(QStringLiteral("Endereco"));
        // The cut to 125 characters applies only when the group's tag has to be removed; a street
        // read without it is kept as it came.
        if (e.Endereco.startsWith(tagEndereco))
            e.Endereco = e.Endereco.mid(tagEndereco.size(), 125);
    }
    e.Numero = Texto(QStringLiteral("Numero"));
    e.Complemento = Texto(QStringLiteral("Complemento"));
    e.Bairro = Texto(QStringLiteral("Bairro"));
    e.CodigoMunicipio = Texto(QStringLiteral("CodigoMunicipio"));
    // Fallbacks run only while the code is still empty, so an earlier name wins over a later one.
    if (e.CodigoMunicipio.isEmpty())
        e.CodigoMunicipio = Texto(QStringLiteral("Cidade"));
    if (e.CodigoMunicipio.isEmpty() && comIbge)
        e.CodigoMunicipio = Texto(QStringLiteral("CodigoMunicipioIBGE"));
    e.UF = Texto(QStringLiteral("Uf"));
    if (e.UF.isEmpty())
        e.UF = Texto(QStringLiteral("Estado"));
    if (comPais)
        e.CodigoPais = Leitor.rCampo(tcInt, QStringLiteral("CodigoPais")).toInt();
    e.CEP = Texto(QStringLiteral("Cep"));
    // With soAcimaDeZero, an empty code or "0" is left as it is instead of being padded to "00000"
    // or "000000". The comparison is by text, not by number.
    if (!soAcimaDeZero || QString::compare(e.CodigoMunicipio, QLatin1String("0")) > 0)
        e.CodigoMunicipio = RepararCodigoMunicipioABRASF(e.CodigoMunicipio);
    // A code that is not a number is looked up as 0.
    bool ok = false;
    const int codigo = e.CodigoMunicipio.toInt(&ok);
    e.xMunicipio = NomeMunicipioPorIbge(ok ? codigo : 0);
}

// Keeps just the digits of CodigoMunicipio; Cidade, used when there are none, is returned as
// written.
QString TNFSeR::MunicipioDoPrestadorServico() const
{
    const QString codigo = digitos(Texto(QStringLiteral("CodigoMunicipio")));
    return codigo.isEmpty() ? Texto(QStringLiteral("Cidade")) : codigo;
}

// A conversion error is raised again as ConteudoInvalido with the element's name and text, so the
// message tells which field failed. The text is read anew as tcEsp because the failed call
// returned nothing.
QDateTime TNFSeR::LerDataHora(const QString &tag) const
{
    try {
        return paraDataHoraNFSeR(Leitor.rCampo(tcDatHor, tag));
    } catch (const rtl::EConvertError &) {
        throw TLeitor::ConteudoInvalido(tag, Leitor.rCampo(tcEsp, tag).toString());
    }
}

// Like LerDataHora, for elements read as tcDat; a plain date comes back as midnight.
QDateTime TNFSeR::LerData(const QString &tag) const
{
    try {
        return paraDataHoraNFSeR(Leitor.rCampo(tcDat, tag));
    } catch (const rtl::EConvertError &) {
        throw TLeitor::ConteudoInvalido(tag, Leitor.rCampo(tcEsp, tag).toString());
    }
}

QDateTime TNFSeR::LerDataNoPadrao(const QString &tag, const QString &padrao) const
{
    const QString texto = Texto(tag);
    try {
        return DataNoPadrao(texto, padrao);
    } catch (const rtl::EConvertError &) {
        throw TLeitor::ConteudoInvalido(tag, texto);
    }
}

// For text whose order of day and month is left to rtl::StrToDateTime. Only blank text means no
// date here; "0" goes on to the conversion, unlike in DataNoPadrao.
QDateTime TNFSeR::LerDataCurta(const QString &tag) const
{
    const QString texto = rtl::Trim(Texto(tag));
    if (texto.isEmpty())
        return QDateTime();
    try {
        return rtl::StrToDateTime(texto);
    } catch (const rtl::EConvertError &) {
        throw TLeitor::ConteudoInvalido(tag, texto);
    }
}

// Finds the provider configured for a city: the code is the section of Cidades.ini and Provedor
// the key. A missing file raises an exception that the detection methods let through, so
// ProvedorConf is not tried in that case. A missing section or key gives an empty name.
TnfseProvedor TNFSeR::ProvedorPorMunicipio(const QString &codigoMunicipio) const
{
    // The folder as configured, a separator and the file name: a folder that
    // already ends with a separator gets a second one, as the message shows.
    const QString pasta = PathIniCidades + QLatin1Char('/');
    const QString arquivo = ArquivoParametroNFSe(pasta, QStringLiteral("Cidades.ini"));
    if (arquivo.isEmpty())
        throw VOVUrURaZazerurar(QStringLiteral("Arquivo de Parâmetro não encontrado: ") + pasta +
                                QStringLiteral("Cidades.ini"));
    const QFileInfo info(arquivo);

    QString nome;
    {
        // Held until the name has been copied out: the iterator points into the shared hash, and
        // an insertion by another thread could invalidate it.
        QMutexLocker trava(&mutexCidadesIni());
        auto &cache = cacheCidadesIni();
        auto it = cache.find(arquivo);
        const QDateTime modificado = info.lastModified();
        if (it == cache.end() || it->modificado != modificado) {
            it = cache.insert(arquivo, TCidadesIni{modificado, TVXIniDocument::fromFile(arquivo)});
            ++g_leiturasCidadesIni;
        }
        nome = it->documento.readString(codigoMunicipio, QStringLiteral("Provedor")).value_or(QString());
    }
    bool ok = false;
    return NomeParaProvedor(ok, nome);
}

// The NFS-e markers go first, so a document with markers of both kinds, such as an NFS-e that
// carries its RPS, is read as an NFS-e. The order also keeps "<nfdok" from being taken for the RPS
// marker "<nfd". With no marker the result is false and NFSe is untouched.
bool TNFSeR::InterpretarDocumento()
{
    const QString &a = Leitor.Arquivo;
    if (contemMarcadorNFSe(a, {u"<Nfse", u"<Notas>", u"<Nota>", u"<NFS-e>", u"<nfse", u"NumNot", u"<ConsultaNFSe>",
                        u"<Reg20Item>", u"<CompNfse", u"<NFe", u"<notasFiscais>", u"<nfeRpsNotaFiscal>",
                        u"<infNFSe ", u"<nfs", u"<nota>", u"<nota_recebida>", u"NotaFiscalRelatorioDTO",
                        u"</autenticidade>", u"<nfdok", u"<notaFiscal"}))
        return InterpretarNfse();
    if (contemMarcadorNFSe(a, {u"<Rps", u"<rps", u"<RPS", u"<nfd"}))
        return InterpretarRps();
    return false;
}

// A Provedor set beforehand is kept. Otherwise each step runs only while the ones before it left
// proNenhum, and ProvedorConf is the last resort.
void TNFSeR::DetectarProvedorRps()
{
    if (Provedor == proNenhum && !Leitor.rExtrai(1, QStringLiteral("OrgaoGerador")).isEmpty())
        Provedor = ProvedorPorMunicipio(Texto(QStringLiteral("CodigoMunicipio")));
    if (Provedor == proNenhum && !Leitor.rExtrai(1, QStringLiteral("Servico")).isEmpty())
        Provedor = ProvedorPorMunicipio(Texto(QStringLiteral("CodigoMunicipio")));
    if (Provedor == proNenhum && !Leitor.rExtrai(1, QStringLiteral("PrestadorServico")).isEmpty())
        Provedor = ProvedorPorMunicipio(MunicipioDoPrestadorServico());
    if (Provedor == proNenhum && !Leitor.rExtrai(1, QStringLiteral("Cabecalho")).isEmpty()) {
        // CodCidade uses another numbering of cities, so it is converted to the municipality code
        // by which Cidades.ini is searched.
        const QString tag = QStringLiteral("CodCidade");
        Provedor = ProvedorPorMunicipio(nfsenfsew_issdsf::IbgeDoSiafi(tag, Texto(tag)));
    }
    if (Provedor == proNenhum)
        Provedor = ProvedorConf;
}

// Same scheme as DetectarProvedorRps, with two steps that recognise a provider by its element
// names and need no Cidades.ini.
void TNFSeR::DetectarProvedorNfse()
{
    if (Provedor == proNenhum && !Leitor.rExtrai(1, QStringLiteral("OrgaoGerador")).isEmpty())
        Provedor = ProvedorPorMunicipio(Texto(QStringLiteral("CodigoMunicipio")));
    if (Provedor == proNenhum && !Leitor.rExtrai(1, QStringLiteral("PrestadorServico")).isEmpty())
        Provedor = ProvedorPorMunicipio(MunicipioDoPrestadorServico());
    const QString &a = Leitor.Arquivo;
    if (Provedor == proNenhum && a.contains(QLatin1String("<numero_nfse>")) &&
        a.contains(QLatin1String("<serie_nfse>")))
        Provedor = proIPM;
    // A prefix test that also matches "<nfse", so its place matters: the city lookups and the
    // proIPM pair above must have had their turn, and the Servico and emit steps are not reached
    // once it matches.
    if (Provedor == proNenhum && a.contains(QLatin1String("<nfs")))
        Provedor = proEquiplano;
    if (Provedor == proNenhum && !Leitor.rExtrai(1, QStringLiteral("Servico")).isEmpty())
        Provedor = ProvedorPorMunicipio(Texto(QStringLiteral("CodigoMunicipio")));
    if (Provedor == proNenhum && !Leitor.rExtrai(1, QStringLiteral("emit")).isEmpty())
        Provedor = ProvedorPorMunicipio(Texto(QStringLiteral("cMun")));
    if (Provedor == proNenhum)
        Provedor = ProvedorConf;
}

// Version and layout both derive from Provedor, so detection comes first.
bool TNFSeR::InterpretarRps()
{
    DetectarProvedorRps();
    VersaoNFSe = VersaoDoProvedor(Provedor);
    LayoutXML = LayoutDoProvedor(Provedor);
    // Detection may have left Leitor on an inner group; the layout reader starts from the whole
    // document.
    Leitor.Grupo = Leitor.Arquivo;
    return executarLeitorNFSe(*this, kLeitoresRps, LayoutXML);
}

// Order decides which value stays: common elements, default status, layout reader, document
// status, then cancellation. The last two run even when the layout reader gives false, and the
// result returned is the layout reader's alone.
bool TNFSeR::InterpretarNfse()
{
    DetectarProvedorNfse();
    VersaoNFSe = VersaoDoProvedor(Provedor);
    LayoutXML = LayoutDoProvedor(Provedor);
    const TLinhaLeitorNFSe &l = LinhaLeitorNFSe(Provedor);

    if (!Leitor.rExtrai(1, QStringLiteral("Nfse")).isEmpty() ||
        Leitor.Arquivo.contains(QLatin1String("Nfse versao=\"2.01\"")))
        LerElementosNfse();

    // Set before the layout reader runs, so that it can replace them.
    NFSe.Cancelada = snNao;
    NFSe.Status = srNormal;
    NFSe.Producao = Producao;
    if (l.retornoConsultaRps)
        Leitor.rExtrai(1, QStringLiteral("RetornoConsultaRPS"));

    const bool resultado = executarLeitorNFSe(*this, kLeitoresNfse, LayoutXML);

    // The layout reader moved the group; Status is searched in the whole document.
    Leitor.Grupo = Leitor.Arquivo;
    if (l.statusDoDocumento) {
        bool ok = false;
        NFSe.Status = StrToStatusRPS(ok, Texto(QStringLiteral("Status")));
        // For these providers the document's status replaces whatever the layout reader had set.
        NFSe.Cancelada = NFSe.Status == srCancelado ? snSim : snNao;
    }
    LerCancelamentoESubstituicao();
    return resultado;
}

// Reads the elements that do not depend on the layout and sets NivelNfse: 1 when InfNfse or Nfse
// was found, 0 when neither was. At 0 it stops, having set no more than the ID.
void TNFSeR::LerElementosNfse()
{
    const TLinhaLeitorNFSe &l = LinhaLeitorNFSe(Provedor);
    TNFSe &n = NFSe;
    bool ok = false;

    n.InfID.ID = Leitor.rAtributo(QStringLiteral("Id="), QStringLiteral("InfNfse")).toString();
    if (n.InfID.ID.isEmpty())
        n.InfID.ID = Leitor.rAtributo(QStringLiteral("id="), QStringLiteral("InfNfse")).toString();

    if (!Leitor.rExtrai(1, QStringLiteral("InfNfse")).isEmpty())
        NivelNfse = 1;
    else if (!Leitor.rExtrai(1, QStringLiteral("Nfse")).isEmpty())
        NivelNfse = 1;
    else {
        NivelNfse = 0;
        return;
    }

    if (!l.tagLink.isEmpty())
        n.Link = Texto(l.tagLink.toString());
    n.Numero = Texto(QStringLiteral("Numero"));
    n.SeriePrestacao = Texto(QStringLiteral("Serie"));
    n.CodigoVerificacao = Texto(QStringLiteral("CodigoVerificacao"));
    if (l.dhRecebimento)
        n.dhRecebimento = LerDataHora(QStringLiteral("DataEmissao"));

    const QString tagEmissao = QStringLiteral("DataEmissao");
    switch (l.dataEmissao) {
    case TFormaDataNFSe::DataHora:
        n.DataEmissao = LerDataHora(tagEmissao);
        break;
    case TFormaDataNFSe::SoData:
        n.DataEmissao = LerData(tagEmissao);
        break;
    case TFormaDataNFSe::DiaMesAno:
        n.DataEmissao = LerDataNoPadrao(tagEmissao, QStringLiteral("DD/MM/YYYY hh:nn:ss"));
        break;
    case TFormaDataNFSe::AnoMesDiaComTraco: {
        // "2024-03-04 - 10:20:30" first loses its spaced dash, then is rebuilt as "04/03/2024
        // 10:20:30" for DataNoPadrao. Text under ten characters is passed on as it is, so an empty
        // element still means no date.
        QString texto = Texto(tagEmissao).replace(QLatin1String(" - "), QLatin1String(" "));
        if (texto.size() >= 10)
            texto = texto.mid(8, 2) + QLatin1Char('/') + texto.mid(5, 2) + QLatin1Char('/') + texto.left(4) +
                    texto.mid(10);
        try {
            n.DataEmissao = DataNoPadrao(texto, QStringLiteral("DD/MM/YYYY hh:nn:ss"));
        } catch (const rtl::EConvertError &) {
            // Reports the element's own text, not the rearranged copy.
            throw TLeitor::ConteudoInvalido(tagEmissao, Texto(tagEmissao));
        }
        break;
    }
    // Chooses the form by the letters found, and the order of tests counts. An 'M' means AM or PM
    // with the month first: "3/4/2024 1:05:00 PM" is 4 March, 13:05. 'T' is tested before '-'
    // because "2024-03-04T10:20:30" holds both and has a time to keep.
    case TFormaDataNFSe::PeloTexto: {
        const QString texto = Texto(tagEmissao);
        if (texto.contains(QLatin1Char('M')))
            n.DataEmissao = LerDataNoPadrao(tagEmissao, QStringLiteral("MM/DD/YYYY hh:nn:ss"));
        else if (texto.contains(QLatin1Char('T')))
            n.DataEmissao = LerDataHora(tagEmissao);
        else if (texto.contains(QLatin1Char('-')))
            n.DataEmissao = LerData(tagEmissao);
        else
            n.DataEmissao = LerDataCurta(tagEmissao);
        break;
    }
    }

    const QString tagRps = QStringLiteral("DataEmissaoRps");
    // All zeros stand for no date and cannot be converted; DataEmissaoRps then keeps the value it
    // had.
    if (Texto(tagRps) != QLatin1String("0000-00-00")) {
        switch (l.dataRps) {
        case TFormaDataRpsNFSe::Data:
            n.DataEmissaoRps = LerData(tagRps);
            break;
        case TFormaDataRpsNFSe::DiaMesAno:
            n.DataEmissaoRps = LerDataNoPadrao(tagRps, QStringLiteral("DD/MM/YYYY"));
            break;
        case TFormaDataRpsNFSe::DataCurta:
            // Blank text leaves the field alone, where LerDataCurta would return an invalid date
            // and overwrite it.
            if (!rtl::Trim(Texto(tagRps)).isEmpty())
                n.DataEmissaoRps = LerDataCurta(tagRps);
            break;
        }
    }

    // ok is only there to satisfy the conversions; it is not checked, so unknown text gives
    // whatever value they return for it.
    n.NaturezaOperacao = StrToNaturezaOperacao(ok, Texto(QStringLiteral("NaturezaOperacao")));
    n.RegimeEspecialTributacao =
        StrToRegimeEspecialTributacao(ok, Texto(QStringLiteral("RegimeEspecialTributacao")));
    n.OptanteSimplesNacional = StrToSimNaoNFSe(ok, Texto(QStringLiteral("OptanteSimplesNacional")));

    const QString tagCompetencia = QStringLiteral("Competencia");
    switch (l.competencia) {
    case TFormaCompetenciaNFSe::Texto:
        n.Competencia = Texto(tagCompetencia);
        break;
    // Competencia is a text field, so a date is read and written out again. When the element has
    // no date, the text is that of 30/12/1899, the zero of Delphi's TDateTime.
    case TFormaCompetenciaNFSe::DataHora: {
        const QDateTime c = LerDataHora(tagCompetencia);
        n.Competencia = c.isValid() ? rtl::DateTimeToStr(c) : rtl::DateTimeToStr(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        break;
    }
    case TFormaCompetenciaNFSe::Data: {
        const QDateTime c = LerData(tagCompetencia);
        n.Competencia = rtl::DateToStr(c.isValid() ? c.date() : QDate(1899, 12, 30));
        break;
    }
    }
    n.OutrasInformacoes = Texto(QStringLiteral("OutrasInformacoes"));
    n.ValorCredito = rtl::Currency(Decimal(tcDe2, QStringLiteral("ValorCredito")));
    n.InformacoesComplementares = Texto(QStringLiteral("InformacoesComplementares"));
    // Two element names, one field: the provider's row tells which of them the document uses.
    n.IncentivadorCultural = StrToSimNaoNFSe(
        ok, Texto(l.incentivoFiscal ? QStringLiteral("IncentivoFiscal") : QStringLiteral("IncentivadorCultural")));

    if (l.semNfseSubstituida) {
        n.NfseSubstituida.clear();
    } else {
        n.NfseSubstituida = Texto(QStringLiteral("NfseSubstituida"));
        if (n.NfseSubstituida.isEmpty())
            n.NfseSubstituida = Texto(QStringLiteral("NfseSubstituta"));
    }
}

// Runs last and only ever adds a cancellation: without a cancellation group, Cancelada and Status
// stay as the earlier steps left them.
void TNFSeR::LerCancelamentoESubstituicao()
{
    const TLinhaLeitorNFSe &l = LinhaLeitorNFSe(Provedor);
    TNFSe &n = NFSe;
    // The second search is made only when the first finds nothing, so Leitor stays on the group
    // that was found.
    if (!Leitor.rExtrai(1, QStringLiteral("NfseCancelamento")).isEmpty() ||
        !Leitor.rExtrai(1, QStringLiteral("CancelamentoNfse")).isEmpty()) {
        n.NfseCancelamento.DataHora = LerDataHora(QStringLiteral("DataHora"));
        if (!n.NfseCancelamento.DataHora.isValid())
            n.NfseCancelamento.DataHora =
                l.cancelamentoDiaMesAno
                    ? LerDataNoPadrao(QStringLiteral("DataHoraCancelamento"), QStringLiteral("DD/MM/YYYY hh:nn:ss"))
                    : LerDataHora(QStringLiteral("DataHoraCancelamento"));
        n.NfseCancelamento.Pedido.CodigoCancelamento = Texto(QStringLiteral("CodigoCancelamento"));
        // With cancelamentoComData, a group without a date does not cancel the NFS-e, though its
        // code has already been stored.
        if (!l.cancelamentoComData || n.NfseCancelamento.DataHora.isValid()) {
            n.Cancelada = snSim;
            n.Status = srCancelado;
        }
    }
    if (!Leitor.rExtrai(1, QStringLiteral("NfseSubstituicao")).isEmpty())
        n.NfseSubstituidora = Texto(QStringLiteral("NfseSubstituidora"));
}

// Needs the service group selected in Leitor. CodigoServico stands in for a missing item, but with
// itemDaTributacao the municipal taxation code replaces either, even when it is empty.
void TNFSeR::LerItemListaServico()
{
    const TLinhaLeitorNFSe &l = LinhaLeitorNFSe(Provedor);
    TDadosServico &s = NFSe.Servico;
    s.ItemListaServico = digitos(Texto(QStringLiteral("ItemListaServico")));
    if (s.ItemListaServico.isEmpty())
        s.ItemListaServico = digitos(Texto(QStringLiteral("CodigoServico")));
    if (l.itemDaTributacao)
        s.ItemListaServico = digitos(Texto(QStringLiteral("CodigoTributacaoMunicipio")));
    FormatarItemListaServico();
}

// Rewrites ItemListaServico in the provider's form and then looks up its description. The field
// must hold digits only on entry: "14.01" does not convert and would count as 0.
void TNFSeR::FormatarItemListaServico()
{
    const TLinhaLeitorNFSe &l = LinhaLeitorNFSe(Provedor);
    TDadosServico &s = NFSe.Servico;
    bool ok = false;
    int numero = s.ItemListaServico.toInt(&ok);
    if (!ok)
        numero = 0;
    // One or two digits name a group without an item, so item 01 is assumed: 7 becomes 701, then
    // "0701". Empty text, counted as 0, ends as "0001".
    if (numero < 100)
        numero = numero * 100 + 1;
    // Four digits at least; a longer code keeps its first two and last two.
    const QString codigo = QString::number(numero).rightJustified(4, QLatin1Char('0'));
    // "0701" splits into "07" and "01"; "140101" into "14" and "01".
    const QString grupo = codigo.left(2), item = codigo.right(2);
    switch (l.formaItem) {
    case TFormaItemNFSe::DoisDigitosPonto:
        s.ItemListaServico = grupo + QLatin1Char('.') + item;
        break;
    case TFormaItemNFSe::Numero:
        s.ItemListaServico = QString::number(numero);
        break;
    case TFormaItemNFSe::QuatroDigitos:
        s.ItemListaServico = codigo;
        break;
    case TFormaItemNFSe::SemZeroPonto:
        // Passing the group through a number drops its leading zero: "0701" becomes "7.01".
        s.ItemListaServico = QString::number(grupo.toInt()) + QLatin1Char('.') + item;
        break;
    }
    // The key follows the form just written: "07.01" gives "0701", while "7.01" gives "701".
    const QString chave = digitos(s.ItemListaServico);
    s.DescricaoItemListaServico() = TabServicosExt ? BuscarTabServicos(chave) : DescricaoItemListaServico(chave);
}
