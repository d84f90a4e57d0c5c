#pragma once
// The manifests a manifest component works on. Each TManifesto holds one
// manifest model with its writer and reader, the last XML generated or
// loaded, the signed XML and the file it was loaded from or saved to; it is
// where a manifest is generated, signed (the QR code filled in), validated
// against the schemas of its modal and of the reception, saved and loaded.
#include "radudfelista.h"

#include <QObject>
#include <QString>
#include <memory>

namespace mdfe {

class TMDFe;
class TMDFeW;
class TMDFeR;
class TRADuMDFe;
class ERADuMDFeException;
class TConfiguracoesMDFe;
class TManifestos;

class TManifesto
{
  public:
    // The manifest takes the settings of the list's component.
    explicit TManifesto(TManifestos &Collection);
    ~TManifesto();
    TManifesto(const TManifesto &) = delete;
    TManifesto &operator=(const TManifesto &) = delete;

    TMDFe &MDFe() { return *m_mdfe; }
    const TMDFe &MDFe() const { return *m_mdfe; }
    TMDFeW &MDFeW() { return *m_mdfeW; }
    TMDFeR &MDFeR() { return *m_mdfeR; }
    TConfiguracoesMDFe &Configuracoes() const;

    // Writes XMLOriginal from the model and returns it. A manifest saved
    // before whose key changed keeps its folder under the new key's name.
    QString GerarXML();
    // Checks the issuer against the certificate, generates, signs, fills the
    // QR code and generates again with the signature; saves the signed XML
    // when the settings ask for it.
    void Assinar();
    // The modal group against its modal schema, then the MDFe element
    // against the reception schema; raises ERADuMDFeException on failure.
    void Validar();
    // Loads a manifest (MDFe or mdfeProc) into the model; always true.
    bool LerXML(const QString &AXML);
    // Saves XMLOriginal (generated first when empty) under
    // CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo).
    bool GravarXML(const QString &NomeArquivo = QString(), const QString &PathArquivo = QString());

    // The 44-digit access key: the digits of infMDFe's Id.
    QString NumID() const;
    // NumID + "-mdfe.xml"; raises when there is no key.
    QString CalcularNomeArquivo() const;
    // The manifest's folder (GetPathMDFe), with a trailing "/".
    QString CalcularPathArquivo();
    // The name (CalcularNomeArquivo when empty) unchanged when it carries a
    // folder, else in the given folder or CalcularPathArquivo.
    QString CalcularNomeArquivoCompleto(QString NomeArquivo = QString(), QString PathArquivo = QString());

    // The DAMDFE of this manifest on the component's printer; raises
    // ERADuMDFeException "Componente DAMDFE não associado." without one.
    void Imprimir();

    int cStat() const;
    QString Msg() const;
    bool Confirmado() const;
    bool Processado() const;

    // Signs first when still empty.
    QString GetXMLAssinado();
    QString XMLAssinado() const { return m_xmlAssinado; }
    QString XMLOriginal() const { return m_xmlOriginal; }
    // Stored with a UTF-8 declaration; a signed text also becomes
    // XMLAssinado, otherwise XMLAssinado is emptied.
    void SetXMLOriginal(const QString &AValue);
    QString Alertas() const { return m_alertas; }
    QString ErroValidacao() const { return m_erroValidacao; }
    QString ErroValidacaoCompleto() const { return m_erroValidacaoCompleto; }
    QString NomeArq() const { return m_nomeArq; }
    void setNomeArq(const QString &valor) { m_nomeArq = valor; }

  private:
    TRADuMDFe &Componente() const;
    // Fills the two validation texts and raises the one the settings show.
    [[noreturn]] void falhaValidacao(const QString &inicio, const QString &erro);

    TManifestos &m_collection;
    std::unique_ptr<TMDFe> m_mdfe;
    std::unique_ptr<TMDFeW> m_mdfeW;
    std::unique_ptr<TMDFeR> m_mdfeR;
    QString m_xmlOriginal;
    QString m_xmlAssinado;
    QString m_alertas;
    QString m_erroValidacao;
    QString m_erroValidacaoCompleto;
    QString m_nomeArq;
};

class TManifestos : public TListaDFe<TManifestos, TManifesto, TRADuMDFe, ERADuMDFeException>
{
  public:
    // AOwner must be a TRADuMDFe ("AOwner deve ser do tipo TRADuMDFe").
    explicit TManifestos(QObject *AOwner);
    ~TManifestos();

    TManifesto &GetItem(int Index) { return Items(Index); }
    QString GetNamePath() const { return QStringLiteral("Manifesto"); }

    // Each calls the item's operation on every manifest in order; the first
    // exception stops the walk.
    void GerarMDFe() { ParaCadaItem(&TManifesto::GerarXML); }
    void Assinar() { ParaCadaItem(&TManifesto::Assinar); }
    void Validar() { ParaCadaItem(&TManifesto::Validar); }
    // Saves every manifest while the previous one succeeded; true for none.
    // The name and folder of the argument, when given, go to each item.
    bool GravarXML(const QString &APathNomeArquivo = QString());
    // Adds one manifest per MDFe or mdfeProc document of the text, each cut
    // right after its closing tag; what stands between documents is left
    // out. True when the list holds a manifest afterwards. A reader error
    // passes on, the manifest it was reading left in the list.
    bool LoadFromString(const QString &AXMLString, bool AGerarMDFe = false);
    // The file's text (UTF-8; a Windows-1252 declaration is decoded as
    // declared) through LoadFromString; the manifests it added keep the
    // file's name. Raises ERADuMDFeException when the file cannot be read.
    bool LoadFromFile(const QString &CaminhoArquivo, bool AGerarMDFe = false);

    TRADuMDFe &RADuMDFe() const { return *m_componente; }
    TConfiguracoesMDFe &Configuracoes() const;
};

} // namespace mdfe
