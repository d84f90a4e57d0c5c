#pragma once
// Municipalities and states from the IBGE locality service: which
// municipality has an IBGE code, and which code a municipality name has
// (optionally within one state). What was fetched is kept in memory and in a
// cache file, so each state is asked for once.
//
// The tables have no lock: the component is used from the thread that builds
// the documents only.
#include "exceptions.h"
#include "vuzevedideduvuv.h"

#include <QString>
#include <QStringList>
#include <functional>

class TDERiRIZO;

// Errors of the lookup itself (a missing code or name, an unknown state).
class EDERiRIZOException : public rtl::Exception
{
  public:
    using rtl::Exception::Exception;
};

// One state.
class TDERiRIZOUF
{
  public:
    bool MunicipiosCarregados = false; // its municipalities are in TabelaMunicipios
    double AreaTotal = 0;
    QString SiglaRegiao;
    int CodigoUF = 0;
    QString NomeUF;
    int Habitantes = 0;
    QString NomeRegiao;
    QString SiglaUF;
};

// One municipality.
class TDERiRIZOCidade
{
  public:
    int CodigoMunicipio = 0;
    QString NomeMunicipio;
    int CodigoUF = 0;
    // The name as searched: the name itself, or lower case without accents
    // when the component ignores case and accents.
    QString ChaveBusca;
    QString SiglaUF;
    double AreaTotal = 0;
    int Habitantes = 0;

    // Copies every field but ChaveBusca.
    void Assign(const TDERiRIZOCidade &origem);
};

// Sort marks of the two lists.
enum : int {
    ordNenhuma = 0, // unsorted
    ordCodigo = 1,  // by code
    ordChave = 2,   // by ChaveBusca (municipalities only)
};

// The owning lists of states and municipalities, with their sort mark.
// Adding an item or clearing the list makes it unsorted.
template <typename T> class TDERiRIZOLista : public VUZEvEdidedUvuv<T>
{
  public:
    explicit TDERiRIZOLista(TDERiRIZO *AOwner) : m_owner(AOwner) {}

    T *New()
    {
        m_ordem = ordNenhuma;
        return VUZEvEdidedUvuv<T>::New();
    }
    T *Add(std::unique_ptr<T> item)
    {
        m_ordem = ordNenhuma;
        return VUZEvEdidedUvuv<T>::Add(std::move(item));
    }
    void Clear()
    {
        m_ordem = ordNenhuma;
        VUZEvEdidedUvuv<T>::Clear();
    }
    int Ordem() const { return m_ordem; }
    // The keys changed: the list must be sorted again before a search.
    void Desordenar() { m_ordem = ordNenhuma; }
    TDERiRIZO *Owner() const { return m_owner; }

  protected:
    TDERiRIZO *m_owner;
    int m_ordem = ordNenhuma;
};

class TDERiRIZOUFs : public TDERiRIZOLista<TDERiRIZOUF>
{
  public:
    using TDERiRIZOLista::TDERiRIZOLista;

    void SortByCodigo();
    // Position of the state with that code, -1 when missing (sorts first).
    int BuscarCodigo(int ACodigo);
    // Appends the states of a service answer (a JSON array). A text that is no
    // array of objects raises and adds nothing; an object without "id" or
    // "nome" is skipped.
    void CarregarJSON(const QString &AJSon);
};

class TDERiRIZOCidades : public TDERiRIZOLista<TDERiRIZOCidade>
{
  public:
    using TDERiRIZOLista::TDERiRIZOLista;

    void SortByCodigo();
    void SortByChaveBusca();
    // Appends the municipalities of a service answer without clearing the
    // list; the same rules as the states.
    void CarregarJSON(const QString &AJSon);
};

class TDERiRIZO
{
  public:
    // How the program stores or supplies the cache lines itself: set Tratado
    // to tell the component that the handler did the work.
    using TDERiRIZOLerGravarCache = std::function<void(QStringList &ConteudoCache, bool &Tratado)>;

    // Address of the locality service (scheme and host, no trailing "/").
    static constexpr const char *URLServicoPadrao = "https://servicodados.ibge.gov.br";
    // Outside input: a larger answer, or one that unpacks larger, is refused.
    static constexpr qint64 TamanhoMaximoResposta = 16 * 1024 * 1024;
    static constexpr qint64 TamanhoMaximoDescompactado = 64 * 1024 * 1024;

    TDERiRIZO();
    ~TDERiRIZO();
    TDERiRIZO(const TDERiRIZO &) = delete;
    TDERiRIZO &operator=(const TDERiRIZO &) = delete;

    // Finds the municipality with that IBGE code; the number of results
    // (0 or 1), left in Resultado.
    int BuscarPorCodigo(int ACodMunicipio);
    // Finds municipalities by name, optionally within the state AUF; with
    // Exata at most one, otherwise every one whose key begins with the name.
    int BuscarPorNome(const QString &ACidade, const QString &AUF = QString(), bool Exata = false);

    // The cache file. A bare file name is placed, for good, in the
    // program's folder.
    QString GetCacheArquivo();
    QString CacheArquivo() { return GetCacheArquivo(); }
    void setCacheArquivo(const QString &value) { m_cacheArquivo = value; }
    // The setting as stored, without the program's folder added.
    const QString &CacheArquivoConfigurado() const { return m_cacheArquivo; }

    int CacheDiasValidade() const { return m_cacheDiasValidade; }
    void setCacheDiasValidade(int value) { m_cacheDiasValidade = value; }

    bool IgnorarCaixaEAcentos() const { return m_ignorarCaixaEAcentos; }
    void SetIgnorarCaixaEAcentos(bool Value);
    void setIgnorarCaixaEAcentos(bool Value) { SetIgnorarCaixaEAcentos(Value); }

    const QString &URLServico() const { return m_urlServico; }
    void setURLServico(const QString &value) { m_urlServico = value; }

    // The search key of a name under the current setting.
    QString ChaveDe(const QString &nome) const;

    const TDERiRIZOUFs &TabelaUFs() const { return m_ufs; }
    const TDERiRIZOCidades &TabelaMunicipios() const { return m_municipios; }
    const TDERiRIZOCidades &Resultado() const { return m_resultado; }
    bool CacheCarregado() const { return m_cacheCarregado; }

    void CarregarUFs();
    void CarregarCidadesUF(int ACodigoUF);
    void CarregarTodasCidades();
    void LerCache();
    void GravarCache();

    std::function<void(TDERiRIZO *Sender)> OnBuscaEfetuada;
    TDERiRIZOLerGravarCache OnGravarCache;
    TDERiRIZOLerGravarCache OnLerCache;

  private:
    QString ObterJSON(const QString &caminho);
    QStringList GerarLinhasCache();
    void BuscaEfetuada();

    QString m_cacheArquivo = QStringLiteral("DERiRIZO.txt");
    int m_cacheDiasValidade = 0;
    bool m_ignorarCaixaEAcentos = false;
    QString m_urlServico = QString::fromLatin1(URLServicoPadrao);
    bool m_cacheCarregado = false;
    TDERiRIZOUFs m_ufs{this};
    TDERiRIZOCidades m_municipios{this};
    TDERiRIZOCidades m_resultado{this};
};
