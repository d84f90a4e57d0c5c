/*
 * Builds a ready-to-use component inside a temporary folder of its own. The constructor first
 * writes the provider file and the municipality table there, then points the configuration at
 * them, and the output paths lead to the same folder. The certificate comes from one environment
 * shared by the whole process, while LerArquivo and Salvos let a test look at what was saved.
 */
#include "componente_nfse.h"

#include "testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace componentenfse {

AmbienteCertificados &Certificados()
{
    static AmbienteCertificados a = [] {
        AmbienteCertificados r;
        r.pasta = testutil::tempDir();
        // The folder has to exist before the factory that works in it, and it is kept in the same
        // struct so that it lasts as long as the certificate files.
        r.fabrica = std::make_unique<certteste::Fabrica>(r.pasta->path());
        r.a1 = r.fabrica->emitir(QStringLiteral("a1"), certteste::pedidoA1());
        return r;
    }();
    return a;
}

void UsarCertificadoA1(TRADuNFSe &c)
{
    TConfiguracoesNFSe &cfg = c.Configuracoes();
    cfg.Geral().setSSLLib(libOpenSSL);
    cfg.Certificados().setArquivoPFX(Certificados().a1.arquivoPFX);
    cfg.Certificados().setSenha(Certificados().a1.senha);
}

Componente::Componente(const TProvedorTeste &provedor, bool comCertificado) : pasta(testutil::tempDir())
{
    const QString parametros = caminho(QStringLiteral("parametros"));
    QString texto = nfseparametros::TextoModelo(provedor.modelo);
    // Each change replaces every occurrence and works on the result of the one before; a text that
    // isn't found changes nothing.
    for (const auto &[de, para] : provedor.trocas)
        texto.replace(de, para);
    // Named after the provider and not the template, since the municipality table refers to it by
    // provedor.
    nfseparametros::GravarTexto(parametros + QLatin1Char('/') + provedor.provedor + QStringLiteral(".ini"),
                                texto);
    nfseparametros::GravarCidades(parametros,
                                  {{kCodigoMunicipio, provedor.provedor, QStringLiteral("Municipio Teste"),
                                    QStringLiteral("SP"), provedor.chavesMunicipio}},
                                  provedor.porta);

    TConfiguracoesNFSe &cfg = nfse.Configuracoes();
    cfg.Geral().PathIniCidades = parametros;
    cfg.Geral().PathIniProvedor = parametros;
    cfg.Geral().setCodigoMunicipio(kCodigoMunicipio);
    cfg.Geral().setSSLLib(libOpenSSL);
    if (comCertificado)
        UsarCertificadoA1(nfse);
    cfg.WebServices().setUF(QStringLiteral("SP"));
    cfg.WebServices().Ambiente = taHomologacao;
    cfg.WebServices().TimeZoneConf.setModoDeteccao(tzManual);
    cfg.WebServices().TimeZoneConf.setTimeZoneStr(QStringLiteral("-03:00"));
    cfg.Arquivos().setPathSalvar(caminho(QStringLiteral("salvar")));
    cfg.Arquivos().PathRPS = caminho(QStringLiteral("rps"));
    cfg.Arquivos().setPathSchemas(testutil::sourcePath(QStringLiteral("schemas/nfse")));
    nfse.Relogio.Agora = [] { return QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5)); };
}

QString Componente::caminho(const QString &nome) const
{
    const QString p = QDir(pasta->path()).filePath(nome);
    QDir().mkpath(p);
    return p;
}

QString LerArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QMap<QString, QString> Salvos(const QString &pasta)
{
    QMap<QString, QString> r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // Keyed by bare file name: of two files with the same name in different subfolders, the
        // one visited later stays.
        r.insert(QFileInfo(f).fileName(), LerArquivo(f));
    }
    return r;
}

} // namespace componentenfse
