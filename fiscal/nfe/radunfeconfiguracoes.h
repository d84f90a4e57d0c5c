#pragma once
// The settings tree of the NF-e component: the framework's tree with the NF-e
// general group (model, layout version, NFC-e security code and QR-code
// version, writer switches) and the NF-e file group (folders of notes,
// voidings and events, saving switches). The program sets these in code
// before every fiscal operation; GravarIni/LerIni keep the same properties
// in section "NFe".
#include "dfeconversaonfe.h"
#include "radudfeconfiguracoesde.h"

#include <QDateTime>
#include <QString>
#include <memory>

class TGeralConfNFe : public TGeralConf
{
  public:
    explicit TGeralConfNFe(TConfiguracoes *AOwner);

    // No Assign of its own: assigning copies the base settings only.
    void GravarIni(TVXIniDocument &AIni) const override;
    void LerIni(const TVXIniDocument &AIni) override;

    TdfeModeloDF ModeloDF() const { return m_modeloDF; }
    // Also sets ModeloDFCodigo (55 or 65).
    void setModeloDF(TdfeModeloDF valor);
    int32_t ModeloDFCodigo() const { return m_modeloDFCodigo; }
    TdfeVersaoDF VersaoDF() const { return m_versaoDF; }
    void setVersaoDF(TdfeVersaoDF valor) { m_versaoDF = valor; }
    bool AtualizarXMLCancelado = false;
    // Stored as six digits ("12" -> "000012"; not a number -> "000000").
    QString IdCSC() const { return m_idCSC; }
    void setIdCSC(const QString &valor);
    // The NFC-e security code: a secret the user enters, stored trimmed. It
    // goes to an INI only scrambled under ChaveCryptINI.
    QString CSC() const { return m_csc; }
    void setCSC(const QString &valor);
    TdfeVersaoQrCode VersaoQRCode = veqr200;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca; // INI key "TagNT2018005"
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = fgtNunca;

  private:
    TdfeModeloDF m_modeloDF = moNFe;
    int32_t m_modeloDFCodigo = 55;
    TdfeVersaoDF m_versaoDF = ve400;
    QString m_idCSC;
    QString m_csc;
};

class TArquivosConfNFe : public TArquivosConf
{
  public:
    explicit TArquivosConfNFe(TConfiguracoes *AOwner);

    void GravarIni(TVXIniDocument &AIni) const override;
    void LerIni(const TVXIniDocument &AIni) override;

    // Folder of note files. Modelo 0 takes the owning component's model name
    // ("NFe" without owner), 55 "NFe", 65 "NFCe", any other none. An invalid
    // date stands for now. Created when missing.
    QString GetPathNFe(const QDateTime &Data = QDateTime(), const QString &CNPJ = QString(),
                       const QString &IE = QString(), int Modelo = 0);
    // Folder of number-voiding files (literal "Inu").
    QString GetPathInu(const QString &CNPJ = QString(), const QString &IE = QString());
    // Folder of event files (literal "Evento"), with the event's own
    // sub-folder ("CCe", "Cancelamento", ...) when AdicionarLiteral is on.
    QString GetPathEvento(TdfeTpEvento tipoEvento, const QString &CNPJ = QString(),
                          const QString &IE = QString(), const QDateTime &Data = QDateTime());

    // Note folders follow the note's emission date instead of today's.
    bool EmissaoPathNFe = false;
    bool SalvarEvento = false;
    // Signing does not save the signed XML.
    bool SalvarApenasNFeProcessadas = false;
    bool NormatizarMunicipios = false;
    QString PathNFe;
    QString PathInu;
    QString PathEvento;
    QString PathArquivoMunicipios;
};

// Section "NFe", service table "DIReVUdUvizeduz".
class TConfiguracoesNFe : public TConfiguracoesDe<TGeralConfNFe, TArquivosConfNFe>
{
  public:
    explicit TConfiguracoesNFe(QObject *AOwner = nullptr);
};
