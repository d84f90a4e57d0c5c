#pragma once
// The RPS and NFS-e an NFS-e component works on. Each NotaFiscal holds one
// RPS (and, once issued, its NFS-e) with the layout writer and the reader of
// the configured provider, the XML generated or loaded, the signed XML and
// the files it came from or went to; it is where an RPS is generated, signed
// and saved. The collection loads documents from files and texts (splitting
// a text that holds several), signs every RPS, and signs and validates the
// batch and cancellation messages of the web-service operations.
//
// Saved RPS files are records: the credentials some layouts carry in the RPS
// (passwords, secret phrases, tokens, keys) are masked in them, so a saved
// signed copy no longer verifies. What is signed and sent is unchanged.
#include "fiscal/dfe/radudfelista.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class TNFSe;
class TNFSeW;
class TNFSeR;
class TRADuNFSe;
class ERADuNFSeException;
class TConfiguracoesNFSe;

namespace radunfse {

class TNotasFiscais;

// The elements whose content a saved RPS never shows.
const QStringList &ElementosCredenciais();

// A piece of the texts São Paulo signs (the RPS and the cancellation):
// trimmed, left-filled with "0" to the width, or cut to its first characters
// when longer.
QString PecaAssinaturaSP(const QString &texto, int largura);

class NotaFiscal
{
  public:
    explicit NotaFiscal(TNotasFiscais &Collection);
    ~NotaFiscal();
    NotaFiscal(const NotaFiscal &) = delete;
    NotaFiscal &operator=(const NotaFiscal &) = delete;

    TNFSe &NFSe() { return *m_nfse; }
    const TNFSe &NFSe() const { return *m_nfse; }
    TNFSeW &NFSeW() { return *m_nfseW; }
    TNFSeR &NFSeR() { return *m_nfseR; }

    // Writes the RPS in the provider's layout with every setting of the
    // provider files; the text becomes XMLOriginal and is returned.
    QString GerarXML();
    // Generates, signs (with Assina) the provider's element of the RPS and,
    // when the settings ask, saves it (credentials masked) under NomeArqRps
    // or, when that is empty, under a name and folder of its own. In
    // production, a certificate of another CNPJ than the provider's is
    // refused before anything is signed.
    void Assinar(bool Assina);
    // Reads the document into the model with the provider's reader;
    // XMLOriginal becomes the text. Always true.
    bool LerXML(const QString &AXML);
    // Saves XMLOriginal (generated first when empty), credentials masked,
    // under CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo), which
    // becomes NomeArqRps.
    bool GravarXML(const QString &NomeArquivo = QString(), const QString &PathArquivo = QString());

    // The component's file identifier + "-rps.xml".
    QString CalcularNomeArquivo();
    // The RPS folder of the provider (GetPathRPS), with a trailing "/".
    QString CalcularPathArquivo();
    // The folder (calculated when empty, given a trailing "/" otherwise)
    // followed by the name (calculated when empty).
    QString CalcularNomeArquivoCompleto(QString NomeArquivo = QString(), QString PathArquivo = QString());

    // With the provider's TagTransform, the signature's algorithm elements
    // (C14N 2001-03-15, RSA-SHA1, enveloped signature, SHA-1) written as
    // empty elements; otherwise the text unchanged.
    QString AjustarTagsAssinatura(const QString &AXMLAssinado) const;
    // Prints the document on the component's DANFSe printer, in the wording
    // of the provider its reader knows. Without a printer raises
    // ERADuNFSeException "Componente DANFSE não associado.".
    void Imprimir();

    // The signature of the RPS of the São Paulo layout: the fixed-width text
    // of the RPS (TextoAssinaturaRPS) in Windows-1252, its SHA-1 signed with
    // the certificate, in Base64, into NFSe().Assinatura.
    void CalcularAssinaturaRPS();
    // The text CalcularAssinaturaRPS signs.
    QString TextoAssinaturaRPS() const;

    QString XMLOriginal() const { return m_xmlOriginal; }
    // Stores the text; XMLAssinado becomes the same text when it carries a
    // signature, else empty.
    void setXMLOriginal(const QString &AValue);
    QString XMLAssinado() const { return m_xmlAssinado; }
    void setXMLAssinado(const QString &AValue) { m_xmlAssinado = AValue; }
    QString Alertas() const { return m_alertas; }

    QString XMLNFSe;    // the issued NFS-e, as the provider's answer brought it
    QString NomeArq;    // file of the NFS-e
    QString NomeArqRps; // file of the RPS
    bool Confirmada = false;

    TNotasFiscais &Collection() const { return m_collection; }

  private:
    TRADuNFSe &Componente() const;
    TConfiguracoesNFSe &Configuracoes() const;

    TNotasFiscais &m_collection;
    std::unique_ptr<TNFSe> m_nfse;
    std::unique_ptr<TNFSeW> m_nfseW;
    std::unique_ptr<TNFSeR> m_nfseR;
    QString m_xmlAssinado;
    QString m_xmlOriginal;
    QString m_alertas;
};

class TNotasFiscais : public TListaDFe<TNotasFiscais, NotaFiscal, TRADuNFSe, ERADuNFSeException>
{
  public:
    // AOwner must be a TRADuNFSe ("AOwner deve ser do tipo TRADuNFSe").
    explicit TNotasFiscais(QObject *AOwner);
    ~TNotasFiscais();

    QString GetNamePath() const { return QStringLiteral("NotaFiscal"); }

    // Every RPS in order: the São Paulo signature first for the layouts that
    // carry it, then the item's Assinar.
    void Assinar(bool Assina);
    // The batch with the UTF-8 declaration (kept in LoteOriginal) and, with
    // Assina, signed over the given elements (kept in LoteAssinado, the
    // provider's TagTransform applied). Returns the last of the two.
    QString AssinarLote(const QString &XMLLote, const QString &docElemento, const QString &infElemento,
                        bool Assina, const QString &SignatureNode = QString(),
                        const QString &SelectionNamespaces = QString(),
                        const QString &IdSignature = QString());
    // The same for a cancellation request, stored nowhere; an empty request
    // gives an empty text.
    QString AssinarCancelamento(const QString &XMLCancelamento, const QString &docElemento,
                                const QString &infElemento, bool Assina,
                                const QString &SignatureNode = QString(),
                                const QString &SelectionNamespaces = QString(),
                                const QString &IdSignature = QString());
    // Validates a batch against a schema file; on failure fills MsgValidacao
    // and MsgValidacaoCompleta and raises ERADuNFSeException with the
    // complete text when Geral.ExibirErroSchema is on, else the short one.
    // A missing schema file raises the facade's error.
    void ValidarLote(const QString &XMLLote, const QString &ArqSchema);

    // Adds one item per NFS-e of the text or, when it holds none, one per
    // RPS (regenerated with AGerarNFSe). A document that arrives escaped as a
    // whole (its first element written "&lt;...") is unescaped once first;
    // a document with real markup is read as it stands, so escaped text in
    // it stays text. True when the collection holds an item afterwards.
    bool LoadFromString(const QString &AXMLString, bool AGerarNFSe = false);
    // The file's text (UTF-8; another declared encoding decoded as declared)
    // through LoadFromString; the items added get the path as NomeArqRps
    // when it contains "-rps.xml", else as NomeArq. Raises
    // ERADuNFSeException when the file cannot be read.
    bool LoadFromFile(const QString &CaminhoArquivo, bool AGerarNFSe = false);

    TRADuNFSe &RADuNFSe() const { return *m_componente; }
    TConfiguracoesNFSe &Configuracoes() const;

    bool Transacao = false;
    QString NumeroLote;
    QString LoteOriginal;
    QString LoteAssinado;
    QString MsgValidacao;
    QString MsgValidacaoCompleta;
    QString AlertasLote;

    // Name of the Id attribute the signer looks for: the provider's
    // identifier when its signature carries a URI, else "ID".
    QString AtributoIdAssinatura() const;

  private:
    QString Assinado(const QString &xml, const QString &docElemento, const QString &infElemento,
                     const QString &SignatureNode, const QString &SelectionNamespaces,
                     const QString &IdSignature);
    void LerDocumento(const QString &texto, bool GerarXML);
};

} // namespace radunfse
