#pragma once
// The notes an NF-e component works on. Each NotaFiscal holds one NF-e or
// NFC-e model with its writer and reader, the last XML generated or loaded,
// the signed XML and the file it was loaded from or saved to; it is where a
// document is generated, signed (the NFC-e QR code filled in), validated
// against its schema, saved and loaded.
#include "radudfelista.h"

#include <QObject>
#include <QString>
#include <memory>

class TNFe;
class TNFeW;
class TNFeR;
class TRADuNFe;
class ERADuNFeException;
class TConfiguracoesNFe;
class TNotasFiscais;

class NotaFiscal
{
  public:
    // The note takes the defaults of the collection's component settings.
    explicit NotaFiscal(TNotasFiscais &Collection);
    ~NotaFiscal();
    NotaFiscal(const NotaFiscal &) = delete;
    NotaFiscal &operator=(const NotaFiscal &) = delete;

    TNFe &NFe() { return *m_nfe; }
    const TNFe &NFe() const { return *m_nfe; }
    TNFeW &NFeW() { return *m_nfeW; }
    TNFeR &NFeR() { return *m_nfeR; }

    // Writes XMLOriginal from the model and returns it.
    QString GerarXML();
    // Generates, signs, completes the NFC-e QR code and, when the settings
    // ask, saves the signed XML.
    void Assinar();
    // Schema validation of the signed (else the original) XML; raises
    // ERADuNFeException on failure.
    void Validar();
    // Loads a document (NFe or nfeProc) into the model; the reader's result.
    bool LerXML(const QString &AXML);
    // Saves XMLOriginal (generated first when empty) under
    // CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo).
    bool GravarXML(const QString &NomeArquivo = QString(), const QString &PathArquivo = QString());

    // Prints the note on the component's DANFE printer; without one raises
    // ERADuNFeException "Componente DANFe não associado." (DANFCe for NFC-e).
    void Imprimir();

    // The 44-digit access key: the digits of infNFe's Id.
    QString NumID() const;
    // NumID + "-nfe.xml"; raises when there is no key.
    QString CalcularNomeArquivo() const;
    // The note's folder (GetPathNFe), with a trailing "/".
    QString CalcularPathArquivo();
    // The name (CalcularNomeArquivo when empty) unchanged when it carries a
    // folder, else in the given folder or CalcularPathArquivo.
    QString CalcularNomeArquivoCompleto(QString NomeArquivo = QString(), QString PathArquivo = QString());

    bool Confirmada() const;
    bool Processada() const;
    int cStat() const;
    QString Msg() const;

    // Signs first when still empty.
    QString XMLAssinado();
    QString XMLOriginal() const { return m_xmlOriginal; }
    // Stored with a UTF-8 declaration; a signed text also becomes
    // XMLAssinado, otherwise XMLAssinado is emptied.
    void setXMLOriginal(const QString &AValue);
    QString Alertas() const { return m_alertas; }
    QString ErroValidacao() const { return m_erroValidacao; }
    QString ErroValidacaoCompleto() const { return m_erroValidacaoCompleto; }
    QString NomeArquivo() const { return m_nomeArquivo; }
    void setNomeArquivo(const QString &valor) { m_nomeArquivo = valor; }
    // Name the web-service operations use for NomeArquivo.
    QString NomeArq() const { return m_nomeArquivo; }
    void setNomeArq(const QString &valor) { m_nomeArquivo = valor; }

    TNotasFiscais &Collection() const { return m_collection; }

  private:
    TRADuNFe &Componente() const;
    TConfiguracoesNFe &Configuracoes() const;

    TNotasFiscais &m_collection;
    std::unique_ptr<TNFe> m_nfe;
    std::unique_ptr<TNFeW> m_nfeW;
    std::unique_ptr<TNFeR> m_nfeR;
    QString m_xmlAssinado;
    QString m_xmlOriginal;
    QString m_alertas;
    QString m_erroValidacao;
    QString m_erroValidacaoCompleto;
    QString m_nomeArquivo;
};

class TNotasFiscais : public TListaDFe<TNotasFiscais, NotaFiscal, TRADuNFe, ERADuNFeException>
{
  public:
    // AOwner must be a TRADuNFe ("AOwner deve ser do tipo TRADuNFe").
    explicit TNotasFiscais(QObject *AOwner);
    ~TNotasFiscais();

    void Delete(int Index);
    QString GetNamePath() const { return QStringLiteral("NotaFiscal"); }

    void GerarNFe() { ParaCadaItem(&NotaFiscal::GerarXML); }
    void Assinar() { ParaCadaItem(&NotaFiscal::Assinar); }
    // Validates every note in order; the first failure raises.
    void Validar() { ParaCadaItem(&NotaFiscal::Validar); }
    // Saves every note while the previous one succeeded; true for none.
    bool GravarXML(const QString &APathNomeArquivo = QString());
    // Adds one note per NFe or nfeProc document of the text; true when the
    // list holds a note afterwards.
    bool LoadFromString(const QString &AXMLString, bool AGerarNFe = false);
    // The file's text (UTF-8; a Windows-1252 declaration is decoded as
    // declared; UTF-16 by its byte-order mark) through LoadFromString; the
    // notes added keep the file name. A file that holds no note adds none.
    bool LoadFromFile(const QString &CaminhoArquivo, bool AGerarNFe = false);

    TRADuNFe &RADuNFe() const { return *m_componente; }
    TConfiguracoesNFe &Configuracoes() const;
};
