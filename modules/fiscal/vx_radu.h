#pragma once
// The program's glue to the fiscal-document components: the issuing
// company's data in two process-wide records (filled from REGISTRO before
// each document and copied into its issuer group), the technical-responsible
// group of the states that ask for it, and the workstation's certificate
// settings read into a component, with the certificate picker and the expiry
// warning. Nothing here traces itself: the issuing routines that call it do.
#include "dfeconversao.h"
#include "dfeconversaotributos.h"

#include <QString>

class TDFeSSL;
class TListaCertificados;
class TRADuDFe;
class TRADuSAT;

// ---- Company data ---------------------------------------------------------

// The issuing company's registration data.
class TVXFiscalEmpresaDados
{
  public:
    QString RazaoSocial;
    QString NomeFantasia;
    QString IE; // as typed; "ISENTO" when exempt
    QString IEST;
    TdfeCRT CRT = crt3;
    TdfeindRatISSQN RateioISSQN = irSim;
    TdfeRegTribISSQN RegimeEspecialISSQN = RTISSNenhum;
    QString NFSeSenha; // in clear in memory only, never written anywhere
    QString NFSeFraseSecreta;

    QString CNPJ() const { return m_cnpj; }
    // Keeps the digits and the letters of "ISENTO".
    void SetCNPJ(const QString &valor);
    QString IM() const { return m_im; }
    void SetIM(const QString &valor);
    QString CNAE() const { return m_cnae; }
    void SetCNAE(const QString &valor);
    // REGISTRO's texts: "1" to "3" and "1" to "6"; a text outside the list
    // leaves the value as it was.
    void SetRegime(const QString &valor);
    void SetRegimeISS(const QString &valor);

  private:
    QString m_cnpj;
    QString m_im;
    QString m_cnae;
};

// The issuing company's address and its codes.
class TVXFiscalEmpresaEndereco
{
  public:
    QString Logradouro;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString UF;
    QString Email;

    QString CEP() const { return m_cep; }
    // Digits only; "0" when none remain.
    void SetCEP(const QString &valor);
    QString Fone() const { return m_fone; }
    void SetFone(const QString &valor);

    // The IBGE codes; a city/UF or a UF the tables do not hold raises
    // rtl::Exception naming them.
    int GetCodigoMunicipio() const;
    int GetCodigoUF() const;
    static int GetCodigoPais() { return 1058; }
    static QString GetPais() { return QStringLiteral("Brasil"); }
    // The street and neighbourhood types: the first entry of the type table
    // found within the first ten characters; "RUA" and "BAIRRO" otherwise.
    QString GetTipoLogradouro() const;
    QString GetTipoBairro() const;

  private:
    QString m_cep;
    QString m_fone;
};

// The process-wide records.
TVXFiscalEmpresaDados &FiscalEmpresaDados();
TVXFiscalEmpresaEndereco &FiscalEmpresaEndereco();

// Copies the two company records into the issuer of the component's first
// document: emit of an NF-e or NFC-e (IEST only on model 55) or of a
// manifest; the provider identification and the provider of an RPS (the
// NFS-e password in clear in the document only). The code lookups' errors
// pass to the caller. A component without documents is left alone.
void radu_preencheremitente(TRADuDFe &componente);
// The same into the SAT component's CF-e: CNPJ, IE, IM, the ISSQN special
// regime and the apportionment (the device adds the rest from its own
// registration).
void radu_preencheremitente(TRADuSAT &sat);

// The technical-responsible group of the first note or manifest, from the date
// 2019-06-03 on, in the states that ask for it, only when the component holds
// a document. Its CNPJ defaults to the company's; the reseller's branding may
// name the software house instead.
void radu_configurarresptec(TRADuDFe &componente, const QString &UF, const QString &CNPJEmpresa);
// A SAT sale's software house is the company itself: the CF-e's ide.CNPJ
// and the component's Config.ide_CNPJ, whatever the state and the date.
void radu_configurarresptec(TRADuSAT &sat, const QString &UF, const QString &CNPJEmpresa);

// ---- Certificate settings ---------------------------------------------------

// The INI file beside the executable, its section and the key under which the
// password is scrambled. They start as "CERT.INI", "CERTIFICADO" and the
// certificate key of the program's settings; the program's start-up points
// them at "NFEEXT.INI", "NFE".
void radu_definirarquivocertificado(const QString &arquivo, const QString &secao, const QString &chave);
QString radu_arquivocertificado();
QString radu_secaocertificado();

// Applies the settings (CERT_CRIPTO, CERT_HTTP, CERT_ASSINA, CERT_SEGUR,
// CERT4) to the component's configuration and facade; with comCertificado
// also names the certificate (CERT1: a PFX file that exists, else a serial)
// and its password (CERT2), and runs the picker when neither is set. With
// nothing set and nothing to pick, the user is told where the certificate is
// set and offered the settings on that page; the operation then stops with
// the silent abort.
void radu_lerconfigcertificado(bool comCertificado, TRADuDFe &componente);
// The same on a lone facade (the configuration window's).
void radu_lerconfigcertificado(bool comCertificado, TDFeSSL &ssl);

// Lets the user pick a certificate; its serial, loaded, or empty when the
// user cancelled (nothing changes then).
QString radu_selecionarcertificado(TRADuDFe &componente);
QString radu_selecionarcertificado(TDFeSSL &ssl);

// The picker window over a list of certificates: the chosen serial or empty.
// It is also the facade's picker.
QString radu_escolhercertificado(const TListaCertificados &lista);

// True when CERT1 holds something.
bool radu_temcertificado();

// Warns of a certificate that expired or expires within a month. A failure
// to load it is shown unless silent.
void radu_verificarvalidadecertificado(TRADuDFe &componente, bool silencioso);
