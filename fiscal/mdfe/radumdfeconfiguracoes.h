#pragma once
// The settings of the manifest component: the framework's settings tree with
// the layout version in the general group and the manifest's file options
// and folders in the file group. INI section "MDFe"; the service table is
// the built-in resource "RADuMDFeServicos" or the file of that name beside
// the program.
#include "mdfeconversao.h"
#include "radudfeconfiguracoesde.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace mdfe {

class TGeralConfMDFe : public TGeralConf
{
  public:
    explicit TGeralConfMDFe(TConfiguracoes *AOwner);

    // No Assign of its own: assigning copies the base settings only.
    void GravarIni(TVXIniDocument &AIni) const override;
    void LerIni(const TVXIniDocument &AIni) override;

    // Layout of the documents and events written and sent. INI key
    // "VersaoDF": 0 for ve100, 1 for ve300.
    TVersaoMDFe VersaoDF = ve300;
};

class TArquivosConfMDFe : public TArquivosConf
{
  public:
    explicit TArquivosConfMDFe(TConfiguracoes *AOwner);

    void GravarIni(TVXIniDocument &AIni) const override;
    void LerIni(const TVXIniDocument &AIni) override;

    // Folder of manifest files (literal and model name "MDFe"); an invalid
    // date stands for now. Created when missing.
    QString GetPathMDFe(const QDateTime &Data = QDateTime(), const QString &CNPJ = QString(),
                        const QString &IE = QString());
    // Folder of event files (literal "Evento"), with the event's own folder
    // ("Cancelamento", ...) when AdicionarLiteral is on. Created when missing.
    QString GetPathEvento(TdfeTpEvento tipoEvento, const QString &CNPJ = QString(),
                          const QString &IE = QString(), const QDateTime &Data = QDateTime());

    // Manifest folders follow the issue date (Ide.dhEmi) instead of today's.
    bool EmissaoPathMDFe = false;
    // A manifest's XML is saved only once it has been authorised.
    bool SalvarApenasMDFeProcessados = false;
    // Handed to the XML writer: complete the issuer's municipality code
    // from its name, or the name from the code.
    bool NormatizarMunicipios = false;
    QString PathMDFe;
    QString PathEvento;
    // Folder of the municipality tables of those lookups.
    QString PathArquivoMunicipios;
};

class TConfiguracoesMDFe : public TConfiguracoesDe<TGeralConfMDFe, TArquivosConfMDFe>
{
  public:
    explicit TConfiguracoesMDFe(QObject *AOwner = nullptr);
};

} // namespace mdfe
