#pragma once
// Shared by the batch-authorisation and consultation tests: the fake tax
// service over HTTPS with the test A1 and its CA, and a component of state
// SP in homologation whose service table points at it, with every folder
// under a temporary one, the fixed time zone and a clock whose waits are
// recorded instead of slept.
#include "autorizador_falso.h"
#include "certificados_teste.h"
#include "dfenfe.h"
#include "nfew_suporte.h"
#include "radudfeexception.h"
#include "radunfe.h"
#include "radunfeconfiguracoes.h"
#include "radunfenotasfiscais.h"
#include "respostas_nfe.h"
#include "servico_falso.h"
#include "testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <functional>

namespace autorizacaoteste {


struct AmbienteAutorizacao
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    certteste::Fabrica fabrica{pasta->path()};
    certteste::Certificado servidor = fabrica.emitir(u("servidor"), certteste::pedidoServidor());
    certteste::Certificado a1 = fabrica.emitir(u("a1"), certteste::pedidoA1());
    QString pastaAC, pastaVazia;
    std::unique_ptr<fiscalteste::ServicoFalso> servico;

    AmbienteAutorizacao()
    {
        QDir(pasta->path()).mkdir(u("ac"));
        QDir(pasta->path()).mkdir(u("vazia"));
        pastaAC = pasta->filePath(u("ac"));
        pastaVazia = pasta->filePath(u("vazia"));
        QFile::copy(fabrica.arquivoCA(), pastaAC + u("/icp-teste.pem"));
        servico = std::make_unique<fiscalteste::ServicoFalso>(servidor.arquivoCertPEM,
                                                              servidor.arquivoChavePEM, fabrica.arquivoCA());
    }
};

inline AmbienteAutorizacao &ambAutorizacao()
{
    static AmbienteAutorizacao a;
    return a;
}

struct ComponenteAutorizacao
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuNFe nfe;
    QList<int> esperas;       // every wait asked of the clock, in ms
    QList<TStatusNFe> status; // every status change

    explicit ComponenteAutorizacao(TdfeModeloDF modelo = moNFe)
    {
        TConfiguracoesNFe &c = nfe.Configuracoes();
        c.Geral().setSSLLib(libOpenSSL);
        c.Geral().setModeloDF(modelo);
        c.Geral().setIdCSC(u("1"));
        c.Geral().setCSC(u("0123456789ABCDEF0123456789ABCDEF"));
        c.Certificados().setArquivoPFX(ambAutorizacao().a1.arquivoPFX);
        c.Certificados().setSenha(ambAutorizacao().a1.senha);
        c.Arquivos().setPathSchemas(testutil::sourcePath(u("schemas/nfe")));
        c.Arquivos().setPathSalvar(caminho(u("salvar")));
        c.Arquivos().PathNFe = caminho(u("nfe"));
        c.Arquivos().PathEvento = caminho(u("evento"));
        c.WebServices().setUF(u("SP"));
        c.WebServices().Ambiente = taHomologacao;
        c.WebServices().TimeZoneConf.setModoDeteccao(tzManual);
        c.WebServices().TimeZoneConf.setTimeZoneStr(u("-03:00"));
        // The NFC-e QR code needs its addresses in the state's section.
        QStringList tabela = fiscalteste::tabelaServicosNFe(*ambAutorizacao().servico);
        const qsizetype secaoNFCe = tabela.indexOf(u("[NFCe_SP_H]"));
        tabela.insert(secaoNFCe + 1, u("URL-QRCode=https://qr.sp.teste/qrcode"));
        tabela.insert(secaoNFCe + 2, u("URL-ConsultaNFCe=https://qr.sp.teste/consulta"));
        c.WebServices().setParams(tabela);
        nfe.SSL().setPastaCertificadosAC(ambAutorizacao().pastaAC);
        nfe.Relogio.Agora = [] { return QDateTime(QDate(2026, 12, 14), QTime(8, 0)); };
        nfe.Relogio.Aguardar = [this](int ms) { esperas << ms; };
        nfe.OnStatusChange = [this](TRADuDFe *) { status << nfe.Status(); };
    }

    QString caminho(const QString &nome) const { return QDir(pasta->path()).filePath(nome); }

    // A note of the fixed document in homologation, number nNF, not signed yet.
    NotaFiscal &novaNota(int mod = 55, int nNF = 1234)
    {
        NotaFiscal &n = nfe.NotasFiscais().Add();
        nfewteste::preencher(n.NFe(), 4.00, mod);
        n.NFe().Ide.tpAmb = taHomologacao;
        n.NFe().Ide.nNF = nNF;
        return n;
    }

    NotaFiscal &notaAssinada(int mod = 55, int nNF = 1234)
    {
        NotaFiscal &n = novaNota(mod, nNF);
        n.Assinar();
        return n;
    }

    // Every file under the component's folder, relative to it; without
    // the request and answer files of the calls (folder "salvar") when asked.
    QStringList arquivos(bool comSalvos = true) const
    {
        QStringList r;
        QDirIterator it(pasta->path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString a = QDir(pasta->path()).relativeFilePath(it.next());
            if (comSalvos || !a.startsWith(u("salvar/")))
                r << a;
        }
        r.sort();
        return r;
    }
};

// Exit code and messages of "xmlsec1 --verify" with the test CA trusted.
inline std::pair<int, QString> verificarXmlsec1(const QString &pasta, const QString &xml)
{
    return ambAutorizacao().fabrica.verificarXml(xml, QDir(pasta).filePath(u("verificar.xml")),
                                                 {u("http://www.portalfiscal.inf.br/nfe:infNFe")});
}

template <typename E = VOVUrURaZazerurar> QString erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const E &e) {
        return e.message();
    }
    return u("(nada levantado)");
}

// The same Base64 digest with the case of every letter swapped.
inline QString trocarCaixa(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return r;
}

inline int requisicoesA(const QString &servico)
{
    int n = 0;
    for (const fiscalteste::Requisicao &r : ambAutorizacao().servico->requisicoes())
        n += r.caminho == fiscalteste::caminhoNFe(servico) ? 1 : 0;
    return n;
}

} // namespace autorizacaoteste
