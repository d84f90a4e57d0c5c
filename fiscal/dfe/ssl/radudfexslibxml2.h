#pragma once
// XML signer that builds the enveloped signature itself over libxml2, with
// digest and RSA signature computed by the facade's certificate provider.
// The libxml2 routines here are shared with the xmlsec signer, so both read,
// find, canonicalise and write documents the same way.
#include "radudfessl.h"

#include <QByteArray>
#include <QString>
#include <memory>

typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

namespace dfexml {

struct LiberarDoc
{
    void operator()(xmlDoc *doc) const;
};
using DocPtr = std::unique_ptr<xmlDoc, LiberarDoc>;

// The text made ready for signing: a declaration other than UTF-8 replaced by
// the UTF-8 one and every line break removed, before anything is digested.
struct TextoAssinar
{
    QByteArray utf8;
    bool declaravaUTF8 = false;
};
TextoAssinar PrepararTexto(const QString &xml);
// Serialised document back as text; the declaration goes when the input had
// none in UTF-8.
QString TextoAssinado(xmlDoc *doc, bool declaravaUTF8);

// The last libxml2 error of one call, gathered by a per-call handler.
struct ErroXml
{
    bool tem = false;
    int codigo = 0;
    QString mensagem;
    // texto + " --> " + Descricao(); the text alone when no error.
    QString Completar(const QString &texto) const;
    // code + " - " + message; the message alone for an error of our own (code 0).
    QString Descricao() const;
};

// Parses without network, DTD loading or entity substitution (also a
// declaration of another encoding is read as UTF-8). Nil on failure.
DocPtr LerXml(const QByteArray &utf8, ErroXml &erro);
// Document as UTF-8 with the standard declaration, empty elements as start and
// end tags, no formatting.
QByteArray SalvarXml(xmlDoc *doc);

QString NomeLocal(const QString &nome);
// Depth-first search in document order, the start node included.
xmlNode *LocalizarNode(xmlNode *inicio, const QString &nome, const char *ns = nullptr);
// The XMLDSig Signature element of the signed element, or nil.
xmlNode *LocalizarAssinatura(xmlDoc *doc, const QString &infElement);
// Appends the template as the last child of docElement (of the document
// element when empty) and returns the Signature element.
xmlNode *AdicionarTemplateAssinatura(xmlDoc *doc, const QString &modelo, const QString &docElement);
// Canonical XML 1.0 without comments of the subtree of apice (of the whole
// document when nil), leaving out the subtree of excluir.
QByteArray Canonizar(xmlDoc *doc, xmlNode *apice, xmlNode *excluir = nullptr);
QString ConteudoNode(xmlNode *node);
void DefinirConteudo(xmlNode *node, const QString &texto);

// Raises "Digest Algorithm, ... não suportado" for digests no signature
// template names.
void ConferirDigestAssinatura(TSSLDgst digest);

// Checks the certificate against the trusted PEM files of the folder.
bool VerificarCadeia(const QByteArray &der, const QString &pasta, QString &MsgErro);

// Schema validation with schemas kept parsed per path and file time.
// ContextoLeitura: no parser context for the schema; Contexto: no validation
// context.
enum class FalhaSchema { Nenhuma, Leitura, Invalido, ContextoLeitura, Contexto, Documento };
bool ValidarComSchema(const QString &ConteudoXML, const QString &ArqSchema, FalhaSchema &falha,
                      ErroXml &erro);

} // namespace dfexml

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass
{
  public:
    explicit TDFeSSLXmlSignLibXml2(TDFeSSL *dfeSSL) : TDFeSSLXmlSignClass(dfeSSL) {}

    QString ClassName() const override { return QStringLiteral("TDFeSSLXmlSignLibXml2"); }
    QString Assinar(const QString &ConteudoXML, const QString &docElement, const QString &infElement,
                    const QString &SignatureNode, const QString &SelectionNamespaces,
                    const QString &IdSignature, const QString &IdAttribute,
                    const QString &IdSignatureValue) override;
    bool Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro) override;
    bool ValidarAssinatura(const QString &ConteudoXML, QString &MsgErro, const QString &infElement,
                           const QString &SignatureNode, const QString &SelectionNamespaces,
                           const QString &IdSignature, const QString &IdAttribute) override;
};
