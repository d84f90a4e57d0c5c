/*
 * Finds Brazilian municipalities by code or by name in memory tables that are filled on demand
 * from the IBGE localities service and kept between runs in a text cache. A search first makes
 * sure that the state it needs, or the whole country, is loaded: this tries the cache, downloads
 * what is missing and writes the cache again. The city list is sorted by code or by search key as
 * each operation needs, and its recorded order tells when sorting can be skipped. Matches are
 * copied to a result list, which the next search clears.
 */
#include "deririzo.h"

#include "cp1252.h"
#include "dfeutil.h"
#include "platform/net/http.h"
#include "platform/rtl/savefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTextStream>
#include <vector>

namespace {

const QString kCaminhoUFs = QStringLiteral("/api/v1/localidades/estados/");
const QString kCaminhoCidadesUF = QStringLiteral("/api/v1/localidades/estados/{idUF}/municipios");
const QString kCaminhoCidades = QStringLiteral("/api/v1/localidades/municipios");
// The 26 states and the Federal District; while the table holds fewer, CarregarUFs asks the
// service for the list.
constexpr int kTotalUFs = 27;

// The service's array, or an error that leaves every table as it was.
QJsonArray arrayDaResposta(const QString &json)
{
    // ObterJSON has already decoded the answer to a QString, and the parser takes UTF-8 bytes, so
    // the text is encoded again.
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError)
        throw EDERiRIZOException(QStringLiteral("Resposta inválida do serviço de localidades do IBGE: %1")
                                     .arg(erro.errorString()));
    if (!doc.isArray())
        throw EDERiRIZOException(
            QStringLiteral("Resposta inválida do serviço de localidades do IBGE: lista esperada"));
    const QJsonArray lista = doc.array();
    for (const QJsonValue &v : lista)
        if (!v.isObject())
            throw EDERiRIZOException(
                QStringLiteral("Resposta inválida do serviço de localidades do IBGE: objeto esperado"));
    return lista;
}

// A positive whole "id", as number or as text; 0 when missing or unusable.
int codigoDe(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The range is tested before the cast because converting a double that does not fit an int
        // is undefined. The last test rejects fractions: 35.5 is cast to 35, differs and gives 0.
        if (d >= 1 && d <= 2147483647.0 && d == static_cast<double>(static_cast<int>(d)))
            return static_cast<int>(d);
        return 0;
    }
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        return ok && n > 0 ? n : 0;
    }
    return 0;
}

QString textoDe(const QJsonObject &o, const char *chave)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    return v.isString() ? v.toString() : QString();
}

// Adds to the list one item for each object of the service's array that has a
// usable "id" and "nome", filled by preencher; nothing when the answer is not
// usable.
template <typename T, typename Preencher>
void carregarItens(TDERiRIZOLista<T> &lista, const QString &json, Preencher preencher)
{
    const QJsonArray itens = arrayDaResposta(json);
    // Items are collected here and handed to the list only after the whole answer was converted,
    // so an exception on the way adds nothing.
    std::vector<std::unique_ptr<T>> novos;
    for (const QJsonValue &v : itens) {
        const QJsonObject o = v.toObject();
        const int codigo = codigoDe(o.value(QLatin1String("id")));
        const QString nome = textoDe(o, "nome");
        if (codigo == 0 || nome.isEmpty())
            continue;
        auto item = std::make_unique<T>();
        preencher(*item, o, codigo, nome);
        novos.push_back(std::move(item));
    }
    // This appends without clearing or looking for duplicates. Callers avoid doubled items by
    // loading into a new list or by checking MunicipiosCarregados first.
    for (auto &item : novos)
        lista.Add(std::move(item));
}

// Numbers of the cache file, "." as the decimal sign whatever the locale.
QString textoArea(double area)
{
    return QString::number(area, 'g', 15);
}

bool lerInteiro(const QString &s, int &n)
{
    bool ok = false;
    n = s.trimmed().toInt(&ok);
    return ok;
}

bool lerArea(const QString &s, double &d)
{
    bool ok = false;
    d = s.trimmed().toDouble(&ok);
    return ok;
}

int comparaCodigoCidade(const TDERiRIZOCidade &a, const TDERiRIZOCidade &b)
{
    return a.CodigoMunicipio < b.CodigoMunicipio ? -1 : (a.CodigoMunicipio > b.CodigoMunicipio ? 1 : 0);
}

} // namespace

// ---- Items and lists ---------------------------------------------------------

void TDERiRIZOCidade::Assign(const TDERiRIZOCidade &origem)
{
    // ChaveBusca is not copied, so an item of the result list does not take over the search key of
    // its source.
    CodigoMunicipio = origem.CodigoMunicipio;
    NomeMunicipio = origem.NomeMunicipio;
    CodigoUF = origem.CodigoUF;
    SiglaUF = origem.SiglaUF;
    AreaTotal = origem.AreaTotal;
    Habitantes = origem.Habitantes;
}

void TDERiRIZOUFs::SortByCodigo()
{
    Sort([](const TDERiRIZOUF &a, const TDERiRIZOUF &b) {
        return a.CodigoUF < b.CodigoUF ? -1 : (a.CodigoUF > b.CodigoUF ? 1 : 0);
    });
    m_ordem = ordCodigo;
}

int TDERiRIZOUFs::BuscarCodigo(int ACodigo)
{
    // The search by code relies on this order. Sorting can move the states, so an index taken
    // before this call may point to another state afterwards.
    if (m_ordem != ordCodigo)
        SortByCodigo();
    int i = -1;
    const bool achou = Find(ACodigo, i, [](const TDERiRIZOUF &uf, int codigo) {
        return uf.CodigoUF < codigo ? -1 : (uf.CodigoUF > codigo ? 1 : 0);
    });
    return achou ? i : -1;
}

void TDERiRIZOUFs::CarregarJSON(const QString &AJSon)
{
    carregarItens(*this, AJSon, [](TDERiRIZOUF &uf, const QJsonObject &o, int codigo, const QString &nome) {
        uf.CodigoUF = codigo;
        uf.NomeUF = nome;
        uf.SiglaUF = textoDe(o, "sigla");
        // A missing or null region becomes an empty object, which leaves both region texts empty
        // instead of failing the load.
        const QJsonObject regiao = o.value(QLatin1String("regiao")).toObject();
        uf.SiglaRegiao = textoDe(regiao, "sigla");
        uf.NomeRegiao = textoDe(regiao, "nome");
    });
}

void TDERiRIZOCidades::SortByCodigo()
{
    Sort(comparaCodigoCidade);
    m_ordem = ordCodigo;
}

void TDERiRIZOCidades::SortByChaveBusca()
{
    // This must compare keys the same way as the search in BuscarPorNome, or that search would
    // miss entries.
    Sort([](const TDERiRIZOCidade &a, const TDERiRIZOCidade &b) {
        return a.ChaveBusca.compare(b.ChaveBusca);
    });
    m_ordem = ordChave;
}

void TDERiRIZOCidades::CarregarJSON(const QString &AJSon)
{
    carregarItens(*this, AJSon,
                  [this](TDERiRIZOCidade &cidade, const QJsonObject &o, int codigo, const QString &nome) {
                      cidade.CodigoMunicipio = codigo;
                      cidade.NomeMunicipio = nome;
                      // Some municipalities come without a micro-region (null): their
                      // state stays unknown rather than failing the whole answer.
                      const QJsonObject uf = o.value(QLatin1String("microrregiao"))
                                                 .toObject()
                                                 .value(QLatin1String("mesorregiao"))
                                                 .toObject()
                                                 .value(QLatin1String("UF"))
                                                 .toObject();
                      // Each missing level above yields an empty object, so the code ends as 0 and
                      // the abbreviation as an empty text.
                      cidade.CodigoUF = codigoDe(uf.value(QLatin1String("id")));
                      cidade.SiglaUF = textoDe(uf, "sigla");
                      // The key follows the option in force now; SetIgnorarCaixaEAcentos rebuilds
                      // it when the option changes.
                      cidade.ChaveBusca = m_owner->ChaveDe(nome);
                  });
}

// ---- Component ---------------------------------------------------------------

TDERiRIZO::TDERiRIZO() = default;
TDERiRIZO::~TDERiRIZO() = default;

QString TDERiRIZO::GetCacheArquivo()
{
    // A bare file name is placed in the application's folder, and the full path is stored back so
    // this happens once. A name with a slash or backslash is used as given, and an empty one means
    // there is no cache file.
    if (!m_cacheArquivo.isEmpty() && !m_cacheArquivo.contains(QLatin1Char('/')) &&
        !m_cacheArquivo.contains(QLatin1Char('\\')))
        m_cacheArquivo = QCoreApplication::applicationDirPath() + QLatin1Char('/') + m_cacheArquivo;
    return m_cacheArquivo;
}

void TDERiRIZO::SetIgnorarCaixaEAcentos(bool Value)
{
    if (Value == m_ignorarCaixaEAcentos)
        return;
    m_ignorarCaixaEAcentos = Value;
    // The next CarregarUFs will read the cache again, and any lines found there replace both
    // tables.
    m_cacheCarregado = false;
    // Cities already in memory get their keys rebuilt too, so a search works
    // even when there is no cache to read again.
    for (TDERiRIZOCidade &c : m_municipios)
        c.ChaveBusca = ChaveDe(c.NomeMunicipio);
    // The keys have changed, so an order by key recorded earlier no longer holds and the next
    // search by name has to sort again.
    m_municipios.Desordenar();
}

// Stored names and the text searched for both pass through here, since they only match when folded
// alike. With the option on, "São Paulo" becomes "sao paulo"; with it off, names compare exactly
// as written.
QString TDERiRIZO::ChaveDe(const QString &nome) const
{
    if (!m_ignorarCaixaEAcentos)
        return nome;
    return dfeutil::RemoverAcentos(nome).toLower();
}

void TDERiRIZO::BuscaEfetuada()
{
    if (OnBuscaEfetuada)
        OnBuscaEfetuada(this);
}

int TDERiRIZO::BuscarPorCodigo(int ACodMunicipio)
{
    // Cleared before anything can raise, so a failed search does not leave the matches of the
    // previous one behind.
    m_resultado.Clear();
    if (ACodMunicipio == 0)
        throw EDERiRIZOException(QStringLiteral("Código do Município deve ser informado"));

    // The first two digits of a municipality code are its state: 3550308 loads state 35. A prefix
    // that is no known state raises there, while an unknown city of a valid state just gives a
    // count of 0.
    CarregarCidadesUF(QString::number(ACodMunicipio).left(2).toInt());

    if (m_municipios.Ordem() != ordCodigo)
        m_municipios.SortByCodigo();
    int i = -1;
    const bool achou = m_municipios.Find(ACodMunicipio, i, [](const TDERiRIZOCidade &c, int codigo) {
        return c.CodigoMunicipio < codigo ? -1 : (c.CodigoMunicipio > codigo ? 1 : 0);
    });
    if (achou)
        m_resultado.New()->Assign(*m_municipios.Items(i));

    // The event also fires when nothing was found, but not when the search raised before this
    // point.
    BuscaEfetuada();
    return m_resultado.Count();
}

int TDERiRIZO::BuscarPorNome(const QString &ACidade, const QString &AUF, bool Exata)
{
    m_resultado.Clear();
    if (ACidade.trimmed().isEmpty())
        throw EDERiRIZOException(QStringLiteral("Nome do Município deve ser informado"));

    int codigoUF = 0;
    if (!AUF.trimmed().isEmpty()) {
        // The abbreviation can only be turned into a code once the states are in memory, so they
        // are loaded before the loop.
        if (m_ufs.Count() == 0)
            CarregarUFs();
        const QString sigla = AUF.trimmed().toUpper();
        for (const TDERiRIZOUF &uf : m_ufs) {
            if (uf.SiglaUF == sigla) {
                codigoUF = uf.CodigoUF;
                break;
            }
        }
        if (codigoUF == 0)
            throw EDERiRIZOException(QStringLiteral("UF %1 não encontrada").arg(AUF));
        CarregarCidadesUF(codigoUF);
    } else {
        // Without a state the name may be anywhere, so the whole country has to be loaded.
        CarregarTodasCidades();
    }

    const QString chave = ChaveDe(ACidade);
    if (m_municipios.Ordem() != ordChave)
        m_municipios.SortByChaveBusca();
    int i = -1;
    const bool achou = m_municipios.Find(
        chave, i, [](const TDERiRIZOCidade &c, const QString &k) { return c.ChaveBusca.compare(k); });

    if (achou || !Exata) {
        for (; i < m_municipios.Count(); ++i) {
            // Keys with the same beginning stand together, so the first greater one ends the scan.
            // For "santa r", "santa rita" is cut to "santa r" and accepted, while "santa teresa"
            // is cut to "santa t" and stops the loop.
            const TDERiRIZOCidade *c = m_municipios.Items(i);
            // Every result must start with the text asked for; the first
            // greater key after a miss is no result when it does not.
            const QString k = Exata ? c->ChaveBusca : c->ChaveBusca.left(chave.size());
            if (k.compare(chave) > 0)
                break;
            // The table may hold cities of several states, so a namesake from another state is
            // passed over and the scan goes on.
            if (codigoUF == 0 || c->CodigoUF == codigoUF)
                m_resultado.New()->Assign(*c);
            // An exact search ends at its first accepted city; without a state, further cities of
            // the same name are not returned.
            if (Exata && m_resultado.Count() > 0)
                break;
        }
    }

    BuscaEfetuada();
    return m_resultado.Count();
}

void TDERiRIZO::CarregarUFs()
{
    if (!m_cacheCarregado)
        LerCache();
    // A cache written after loading only some states holds fewer than 27, so the full list is
    // still fetched.
    if (m_ufs.Count() >= kTotalUFs)
        return;

    // The states whose municipalities came from the cache stay marked.
    QStringList carregadas;
    for (const TDERiRIZOUF &uf : m_ufs)
        if (uf.MunicipiosCarregados)
            carregadas << uf.SiglaUF;

    // Parsed apart first, so a bad answer leaves the table as it was.
    TDERiRIZOUFs novas(this);
    novas.CarregarJSON(ObterJSON(kCaminhoUFs));
    m_ufs.Clear();
    for (const TDERiRIZOUF &uf : novas)
        *m_ufs.New() = uf;
    // The downloaded states start unmarked; without this step the cities read from the cache would
    // be downloaded and appended a second time.
    for (TDERiRIZOUF &uf : m_ufs)
        if (carregadas.contains(uf.SiglaUF))
            uf.MunicipiosCarregados = true;
}

void TDERiRIZO::CarregarCidadesUF(int ACodigoUF)
{
    CarregarUFs();
    const int i = m_ufs.BuscarCodigo(ACodigoUF);
    if (i < 0)
        throw EDERiRIZOException(QStringLiteral("Código da UF: %1 inválido").arg(ACodigoUF));
    TDERiRIZOUF *uf = m_ufs.Items(i);
    // Municipalities are appended to the table, so this check is what keeps a state from being
    // loaded twice.
    if (uf->MunicipiosCarregados)
        return;

    QString caminho = kCaminhoCidadesUF;
    caminho.replace(QStringLiteral("{idUF}"), QStringLiteral("%1").arg(ACodigoUF, 2, 10, QLatin1Char('0')));
    m_municipios.CarregarJSON(ObterJSON(caminho));
    // Marked only after the download and parsing succeeded, so a failed attempt is repeated by the
    // next search. It comes before the cache is written, so an error there does not cause a second
    // download.
    uf->MunicipiosCarregados = true;
    GravarCache();
}

void TDERiRIZO::CarregarTodasCidades()
{
    CarregarUFs();
    bool todas = true;
    for (const TDERiRIZOUF &uf : m_ufs)
        todas = todas && uf.MunicipiosCarregados;
    if (todas)
        return;

    // Parsed apart first, so a bad answer leaves the table as it was.
    TDERiRIZOCidades novas(this);
    novas.CarregarJSON(ObterJSON(kCaminhoCidades));
    // The country list includes the cities of states loaded earlier, so the table is emptied first
    // to avoid duplicates.
    m_municipios.Clear();
    for (const TDERiRIZOCidade &c : novas)
        *m_municipios.New() = c;
    for (TDERiRIZOUF &uf : m_ufs)
        uf.MunicipiosCarregados = true;
    GravarCache();
}

QString TDERiRIZO::ObterJSON(const QString &caminho)
{
    net::HttpOptions opcoes;
    opcoes.headers << QByteArrayLiteral("Accept-Encoding: deflate, gzip");
    // Two limits apply: this one to the body as received, the other to its size after
    // decompression, because a small compressed body can expand enormously.
    opcoes.maxBody = TamanhoMaximoResposta;
    opcoes.minTls12 = true;
    const QString url = m_urlServico + caminho;
    const net::HttpResult r = net::get(url, opcoes);
    if (!r.ok)
        throw rtl::Exception(QStringLiteral("Erro ao acessar %1: %2").arg(url, r.error));
    const QByteArray dados = dfeutil::Descompactar(r.body, TamanhoMaximoDescompactado);
    // Only an answer declared as UTF-8 is decoded as such; any other is read as Windows-1252.
    if (r.contentType.contains(QLatin1String("utf-8"), Qt::CaseInsensitive))
        return QString::fromUtf8(dados);
    return rtl::fromCp1252(dados);
}

QStringList TDERiRIZO::GerarLinhasCache()
{
    QStringList linhas;
    // Ordering by code brings the cities of a state together, as their codes begin with the
    // state's digits. A state line such as "35|SP|..." can then go ahead of its cities, such as
    // "3550308|São Paulo|35|SP|...".
    if (m_municipios.Ordem() != ordCodigo)
        m_municipios.SortByCodigo();
    int ufAnterior = -1;
    for (const TDERiRIZOCidade &c : m_municipios) {
        if (c.CodigoUF != ufAnterior) {
            ufAnterior = c.CodigoUF;
            const int i = m_ufs.BuscarCodigo(c.CodigoUF);
            // A city whose state is unknown is written without a state line. A state with no city
            // in memory gets no line either, and LerCache counts on that when it marks the states
            // it reads as loaded.
            if (i >= 0) {
                const TDERiRIZOUF *uf = m_ufs.Items(i);
                linhas << QStringList{QString::number(uf->CodigoUF),
                                      uf->SiglaUF,
                                      uf->NomeUF,
                                      uf->SiglaRegiao,
                                      uf->NomeRegiao,
                                      textoArea(uf->AreaTotal),
                                      QString::number(uf->Habitantes)}
                              .join(QLatin1Char('|'));
            }
        }
        linhas << QStringList{QString::number(c.CodigoMunicipio),
                              c.NomeMunicipio,
                              QString::number(c.CodigoUF),
                              c.SiglaUF,
                              textoArea(c.AreaTotal),
                              QString::number(c.Habitantes)}
                      .join(QLatin1Char('|'));
    }
    return linhas;
}

void TDERiRIZO::GravarCache()
{
    const QString arquivo = GetCacheArquivo();
    // With neither a file nor a handler there is no cache to write, and the tables live in memory
    // only.
    if (arquivo.isEmpty() && !OnGravarCache)
        return;
    // Raising here keeps an empty table from replacing a cache that still has data.
    if (m_ufs.Count() == 0)
        throw EDERiRIZOException(QStringLiteral("Tabelas de UF não está na memória"));
    if (m_municipios.Count() == 0)
        throw EDERiRIZOException(QStringLiteral("Tabelas de Cidades não está na memória"));

    QStringList linhas = GerarLinhasCache();
    bool tratado = false;
    if (OnGravarCache)
        OnGravarCache(linhas, tratado);
    // A handler that sets tratado has stored the lines itself, so the file is not written.
    if (tratado || arquivo.isEmpty())
        return;

    // Written whole or not at all: a half-written cache would hide states.
    QByteArray dados;
    for (const QString &l : linhas)
        dados += l.toUtf8() + '\n';
    QString erro;
    if (!rtl::SaveWhole(arquivo, dados, &erro))
        throw rtl::Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, erro));
}

void TDERiRIZO::LerCache()
{
    // Set before reading, so a missing, expired or empty cache is not tried again on every load.
    m_cacheCarregado = true;
    const QString arquivo = GetCacheArquivo();
    if (arquivo.isEmpty() && !OnLerCache)
        return;

    QStringList linhas;
    bool tratado = false;
    if (OnLerCache)
        OnLerCache(linhas, tratado);
    // Unless the handler set tratado, the lines of an existing file replace those it supplied.
    if (!tratado && !arquivo.isEmpty() && QFile::exists(arquivo)) {
        // Whole days between the file's date and now.
        const QDateTime data = QFileInfo(arquivo).lastModified();
        // Only full days count: with a validity of 30, a file aged 30 days and 23 hours is kept
        // and one aged 31 days is deleted. Zero or less means the cache does not expire.
        if (m_cacheDiasValidade > 0 &&
            data.secsTo(QDateTime::currentDateTime()) / 86400 > m_cacheDiasValidade) {
            QFile::remove(arquivo);
            return;
        }
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) {
            const QString texto = QString::fromUtf8(f.readAll());
            linhas = texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (QString &l : linhas)
                if (l.endsWith(QLatin1Char('\r')))
                    l.chop(1);
        }
    }
    // Without lines the tables stay as they are, so cities already in memory survive a missing
    // cache.
    if (linhas.isEmpty())
        return;

    m_ufs.Clear();
    m_municipios.Clear();
    for (const QString &linha : linhas) {
        const QStringList campos = linha.split(QLatin1Char('|'));
        // The position of the first separator tells the two kinds of line apart: "35|SP" has it at
        // index 2, after a two-digit state code, while "3550308|São Paulo" has it further on.
        if (linha.indexOf(QLatin1Char('|')) == 2) {
            // A damaged line is left out; the others still load.
            TDERiRIZOUF uf;
            if (campos.size() != 7 || !lerInteiro(campos[0], uf.CodigoUF) ||
                !lerArea(campos[5], uf.AreaTotal) || !lerInteiro(campos[6], uf.Habitantes))
                continue;
            uf.SiglaUF = campos[1];
            uf.NomeUF = campos[2];
            uf.SiglaRegiao = campos[3];
            uf.NomeRegiao = campos[4];
            // State lines are written only for states that have cities in the table, so a state
            // found here needs no download.
            uf.MunicipiosCarregados = true;
            *m_ufs.New() = uf;
        } else {
            TDERiRIZOCidade c;
            if (campos.size() != 6 || !lerInteiro(campos[0], c.CodigoMunicipio) ||
                !lerInteiro(campos[2], c.CodigoUF) || !lerArea(campos[4], c.AreaTotal) ||
                !lerInteiro(campos[5], c.Habitantes))
                continue;
            c.NomeMunicipio = campos[1];
            c.SiglaUF = campos[3];
            // The key is not part of the cache line; it is built under the current option, so one
            // file serves both settings.
            c.ChaveBusca = ChaveDe(c.NomeMunicipio);
            *m_municipios.New() = c;
        }
    }
}
