#pragma once
// The RPS writer front and the base of every layout writer. The front owns
// one layout writer at a time and swaps it when the provider's layout
// changes; the issuing side copies the provider's settings into the layout
// writer before each generation and takes the text and alert lines of its
// TGerador afterwards. Writers never throw for missing or bad data: every
// problem becomes an alert line and the XML is written in full anyway.
#include "dfeconversao.h" // TdfeTipoAmbiente
#include "dfegerador.h"
#include "nfsetipos.h"

#include <QString>
#include <memory>

class TNFSe;
class TNFSeW;

namespace nfsenfsew {

// Options that travel with a layout writer; no layout of this system reads
// them. Not the XML writer's TGeradorOpcoes.
class TGeradorOpcoes
{
  public:
    bool AjustarTagNro = true;
    bool NormatizarMunicipios = false;
    TnfseTagAssinatura GerarTagAssinatura = TnfseTagAssinatura::taSomenteSeAssinada;
    QString PathArquivoMunicipios;
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false;
};

// The decimal sign of a generator for one generation: set on construction,
// the one it had put back on destruction, so the layouts that write a comma
// leave the generator as they found it whatever way the generation ends.
class TSinalDecimal
{
  public:
    TSinalDecimal(TGerador &gerador, QChar sinal) : m_gerador(gerador), m_anterior(gerador.Opcoes.DecimalChar)
    {
        gerador.Opcoes.DecimalChar = sinal;
    }
    ~TSinalDecimal() { m_gerador.Opcoes.DecimalChar = m_anterior; }
    TSinalDecimal(const TSinalDecimal &) = delete;
    TSinalDecimal &operator=(const TSinalDecimal &) = delete;

  private:
    TGerador &m_gerador;
    QChar m_anterior;
};

} // namespace nfsenfsew

// The base layout writer, and the writer of the layouts that have none: both
// of its operations throw.
class TNFSeWClass
{
  public:
    explicit TNFSeWClass(TNFSeW &AOwner);
    virtual ~TNFSeWClass();
    TNFSeWClass(const TNFSeWClass &) = delete;
    TNFSeWClass &operator=(const TNFSeWClass &) = delete;

    // The class name the "não implementado" messages quote.
    virtual QString NomeClasse() const;
    // File name of the written RPS. The base throws VOVUrURaZazerurar.
    virtual QString ObterNomeArquivo();
    // Writes the RPS into Gerador; true when no alert was recorded. The base
    // throws VOVUrURaZazerurar and writes nothing.
    virtual bool GerarXml();

    TNFSeW *NFSeW;
    TGerador Gerador;
    nfsenfsew::TGeradorOpcoes Opcoes;
    TNFSe *NFSe = nullptr; // set by TNFSeW::TrocarLayout; not owned

    // Provider settings, set again by the issuing side before every generation.
    TnfseProvedor Provedor = proNenhum;
    QString AtributoNS; // built by GerarXml for the root element
    QString Prefixo3;
    QString Prefixo4;      // element prefix of the RPS ("ns4:")
    QString Identificador; // name of the Id attribute; empty: none
    QString NameSpace;
    TVersaoNFSe VersaoNFSe = TVersaoNFSe::ve100;
    QString DefTipos;
    QString ServicoEnviar;
    QString QuebradeLinha = QStringLiteral(";");
    QString VersaoDados = QStringLiteral("1.0");
    TdfeTipoAmbiente Ambiente = taProducao;
    // The provider's test credentials, written in homologation by the layouts
    // that send credentials inside the RPS.
    TCredenciaisHomologacaoNFSe Homologacao;

  protected:
    // The common start of every layout's GerarXml: output and alerts emptied,
    // the line-break token handed to the XML writer.
    void IniciarGeracao();
    // AtributoNS of the root: " xmlns" (or " xmlns:" and Prefixo4 without its
    // colons) = NameSpace and defTipos, with a "/" between them when
    // NameSpace does not end in one. soPrimeiroDoisPontos: only the first
    // colon of the prefix is dropped.
    void MontarAtributoNS(QString defTipos, bool soPrimeiroDoisPontos);
    // The RPS's number (digits only), series and type of the ABRASF layouts.
    void GerarIdentificacaoRpsABRASF();
    // The substituted RPS of the ABRASF layouts, when it has a number.
    void GerarRpsSubstituidoABRASF();
    // The flat layouts (DSF, Siat, SP): DefTipos and AtributoNS from
    // ServicoEnviar, kept for the issuing side only, since their RPS element
    // declares no namespace.
    void MontarAtributoNSDoServicoEnviar();
    // The digits of InfID.ID followed by ".xml".
    QString NomeArquivoDoId() const;
    // The number of an intermediary without CPF or CNPJ (one abroad) in the
    // layouts that require one: an empty Cpf, whose alert names the
    // intermediary.
    void GerarCpfIntermediarioAusente(const QString &id, const QString &razaoSocial);
    // One element without ID and attribute, the tag given as Latin-1 text.
    void Campo(TdfeTipoCampo tipo, const char *tag, int min, int max, int ocorrencia, const QVariant &valor,
               const QString &descricao = QString());
};

class TNFSeW
{
  public:
    explicit TNFSeW(TNFSe &ANFSe);
    ~TNFSeW();
    TNFSeW(const TNFSeW &) = delete;
    TNFSeW &operator=(const TNFSeW &) = delete;

    // Same layout: nothing changes (the writer keeps its settings). Another
    // layout: a new writer of that layout, with default settings.
    void TrocarLayout(TLayOutXML ALayOutXML);
    bool GerarXml();

    TLayOutXML LayOutXML() const { return m_layout; }
    TNFSeWClass &NFSeWClass() const { return *m_writer; }
    TNFSe &NFSe;

  private:
    TLayOutXML m_layout = loNone;
    std::unique_ptr<TNFSeWClass> m_writer;
};
