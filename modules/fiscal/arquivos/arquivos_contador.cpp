#include "arquivos_contador.h"

#include "arquivos_xml_nomes.h"
#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "nfe_arquivos.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_progress.h"
#include "vx_radu_danfe.h"
#include "vx_radu_documentos.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/os/process.h"
#include "platform/os/shellopen.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include <optional>
#include <thread>
#include <unistd.h>

namespace {

const QString kTraceArquivosContador = QStringLiteral("ARQCONTADOR");

QString ctdU(const char *s)
{
    return QString::fromUtf8(s);
}

// Options of the export: which rows, and whether the NF-e get their DANFE.
constexpr int kCtdXml = 1;
constexpr int kCtdXmlPdf = 2;
constexpr int kCtdXmlEventos = 3;
constexpr int kCtdXmlPdfEventos = 4;

// A voiding has no access key: its rows are all written.
const QString kCtdSemChave = QStringLiteral("NÃO EXISTE");

arquivosxml::TMostrarArquivo &ctdMostrarArquivo()
{
    static arquivosxml::TMostrarArquivo mostrar;
    return mostrar;
}

// The desktop's file manager with the file selected, through the
// freedesktop FileManager1 service when the session bus offers it.
bool ctdMostrarNoGerenciador(const QString &arquivo)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QString servico = QStringLiteral("org.freedesktop.FileManager1");
    bool oferecido = bus.interface()->isServiceRegistered(servico);
    if (!oferecido) {
        const QDBusReply<QStringList> ativaveis = bus.interface()->activatableServiceNames();
        oferecido = ativaveis.isValid() && ativaveis.value().contains(servico);
    }
    if (!oferecido)
        return false;
    QDBusMessage m = QDBusMessage::createMethodCall(servico, QStringLiteral("/org/freedesktop/FileManager1"),
                                                    servico, QStringLiteral("ShowItems"));
    m << QStringList{QUrl::fromLocalFile(arquivo).toString()} << QString();
    return bus.call(m, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

bool ctdMostrar(const QString &arquivo)
{
    if (const arquivosxml::TMostrarArquivo &mostrar = ctdMostrarArquivo())
        return mostrar(arquivo);
    return ctdMostrarNoGerenciador(arquivo);
}

class TCtdProgresso
{
  public:
    TCtdProgresso(const QString &titulo, int maximo) { progress_show(titulo, maximo); }
    ~TCtdProgresso() { fechar(); }
    TCtdProgresso(const TCtdProgresso &) = delete;
    TCtdProgresso &operator=(const TCtdProgresso &) = delete;
    void fechar()
    {
        if (m_aberto)
            progress_hide();
        m_aberto = false;
    }

  private:
    bool m_aberto = true;
};

void ctdCriarPasta(const QString &pasta)
{
    if (!QDir().mkpath(pasta))
        throw rtl::Exception(ctdU("Não foi possível criar a pasta ") + pasta);
}

void ctdGravar(const QString &arquivo, const QByteArray &dados)
{
    QFile f(arquivo);
    const bool ok =
        f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dados) == dados.size() && f.flush();
    f.close();
    if (!ok || f.error() != QFileDevice::NoError)
        throw rtl::Exception(ctdU("Não foi possível gravar o arquivo ") + arquivo);
}

// The DANFE of the archived NF-e, full layout, written as PDF.
void ctdDanfe(const QByteArray &xml, const QString &protocolo, const QString &pdf)
{
    TRADuNFe *nfe = dmfiscal::NFe();
    if (!nfe)
        return;
    nfe->NotasFiscais().Clear();
    nfe->NotasFiscais().LoadFromString(QString::fromUtf8(xml), false);
    radu_imprimirdanfe(NFEGetLogoDanfe(), pdf, protocolo, false, -1, nfe, false, QString());
}

// The DAMDFE of the archived manifest written as PDF beside its XML, with
// the data module's DANFE logo and no e-mail. Without the MDF-e issuing
// installed there is no component and no PDF.
void ctdDamdfe(const QByteArray &xml, const QString &pdf)
{
    if (mdfe::TRADuMDFe *mdf = MDFeParaImprimir(QString::fromUtf8(xml)))
        radu_imprimirdamdfe(BibFiscalDM().LogoDanfe, pdf, QString(), mdf);
}

vxdb::DataSet &ctdNFS()
{
    return BibFiscalLinha(BibFiscalDM().NFS);
}

// A name part from a row's text with nothing that could name another folder.
QString ctdSemCaminho(const QString &texto)
{
    QString r = texto.trimmed();
    r.remove(QLatin1Char('/'));
    r.remove(QLatin1Char('\\'));
    return r == QLatin1String("..") ? QString() : r;
}

// The folder of the current NFS-e's XML (subfolder "NFSE" or "RPS"), or
// empty after the message when no note is selected.
QString ctdPastaNFSe(const char *subpasta)
{
    vxdb::DataSet &nfs = ctdNFS();
    if (nfs.FieldByName(QStringLiteral("NFS_CODIGO")).AsInteger() == 0) {
        MsgErro(ctdU("Erro"), ctdU("Nenhuma nota selecionada!"));
        return {};
    }
    return GetDirConfig(QStringLiteral("NFSE/")) +
           nfs.FieldByName(QStringLiteral("NFS_DATAEMISSAO")).AsDate().toString(QStringLiteral("yyyy-MM")) +
           QLatin1Char('/') + QLatin1String(subpasta) + QLatin1Char('/');
}

void ctdVerArquivoNFSe(const QString &pasta, const QString &arquivo)
{
    if (!QFileInfo(pasta).isDir()) {
        MsgErro(ctdU("Erro"), ctdU("A nota ainda não foi gerada!"));
        return;
    }
    const QString caminho = pasta + arquivo;
    if (QFileInfo(caminho).isFile()) {
        // Without a file manager that selects, the folder opens.
        if (!ctdMostrar(caminho))
            os::ShellOpen(pasta);
        return;
    }
    MsgAviso(ctdU("Aviso"),
             ctdU("O arquivo xml ") + caminho +
                 ctdU(" não foi encontrado, apenas será aberto o caminho onde ele deve ficar salvo!"));
    os::ShellOpen(pasta);
}

} // namespace

namespace arquivosxml {

void setMostrarArquivo(TMostrarArquivo mostrar)
{
    ctdMostrarArquivo() = std::move(mostrar);
}

} // namespace arquivosxml

void Gerarzipparaocontador1Click()
{
    TraceExec(ctdU("Gerarzipparaocontador1Click"), kTraceArquivosContador + ctdU("1"));
    const QString programa = GetDirConfig(QStringLiteral("terzip"));
    if (!QFileInfo(programa).isFile()) {
        MsgErro(ctdU("Erro"), ctdU("O programa ") + programa + ctdU(" não foi encontrado!"));
        return;
    }

    QVariant valor;
    if (!GetValueForm(9, ctdU("Opções"), ctdU("Quais arquivos gerar:"), QStringLiteral("1"), valor,
                      ctdU("XML DOCUMENTOS\nXML E PDF DOCUMENTOS\nXML DOCUMENTOS E EVENTOS\n"
                           "XML E PDF DOCUMENTOS E XML EVENTOS"),
                      QStringLiteral("1\n2\n3\n4")))
        return;
    const int opcao = valor.toString().toInt();
    if (opcao < kCtdXml || opcao > kCtdXmlPdfEventos)
        return;

    const QDate mesPassado = rtl::Date().addMonths(-1);
    if (!GetValueForm(9, ctdU("Mês"), ctdU("Informe o mês:"), QString::number(mesPassado.month()), valor,
                      ListaMeses(true), ListaMeses(false)))
        return;
    const int mes = valor.toString().toInt();
    if (mes < 1 || mes > 12)
        return;
    if (!GetValueForm(6, ctdU("Opções"), ctdU("Informe o ano:"), mesPassado.year(), valor))
        return;
    const int ano = valor.toInt();

    const bool soDocumentos = opcao == kCtdXml || opcao == kCtdXmlPdf;
    const bool comPdf = opcao == kCtdXmlPdf || opcao == kCtdXmlPdfEventos;
    // The period is the archive row's (the server's date of the write); every
    // value reaches the statement bound.
    QString condicao =
        QStringLiteral("WHERE XML_PROTOCOLO IS NOT NULL AND EXTRACT(MONTH FROM XML_DATA) = :MES "
                       "AND EXTRACT(YEAR FROM XML_DATA) = :ANO");
    QVariantMap valores{{QStringLiteral("MES"), mes}, {QStringLiteral("ANO"), ano}};
    if (soDocumentos) {
        condicao += QStringLiteral(" AND XML_OPERA = :OPERA");
        valores.insert(QStringLiteral("OPERA"), XML_NomeOperacao(0));
    }

    const QString zip = DialogSaveFile(QStringLiteral("zip"), ctdU("Arquivo zip"), QString());
    if (zip.trimmed().isEmpty())
        return;
    const QString nomePasta = QStringLiteral("documentos_%1_%2")
                                  .arg(mes, 2, 10, QLatin1Char('0'))
                                  .arg(ano, 4, 10, QLatin1Char('0'));

    TDM &dm = BibFiscalDM();
    dm.DataCase.OpenDataSetSQL(QStringLiteral("XML"),
                               condicao + QStringLiteral(" ORDER BY XML_CHAVE, XML_DATA DESC, XML_HORA DESC"),
                               0, valores);
    vxdb::DataSet &xml = dm.XML;
    if (xml.IsEmpty()) {
        MsgErro(ctdU("Erro"), ctdU("Nenhum documento encontrado no período!"));
        return;
    }

    // A folder of this export only: the zip's folder may already hold a
    // folder of that name with the user's own files.
    QTemporaryDir trabalho;
    if (!trabalho.isValid())
        throw rtl::Exception(ctdU("Não foi possível criar a pasta temporária: ") + trabalho.errorString());
    const QString pasta = trabalho.path() + QLatin1Char('/') + nomePasta + QLatin1Char('/');
    ctdCriarPasta(pasta);

    // The files written, removed by name when the zip is made.
    QSet<QString> arquivos;
    {
        // The list's display stays frozen until the walk ends, however it ends.
        const vxdb::ControlsDisabled congelada(xml);
        xml.FetchAll();
        TCtdProgresso progresso(ctdU("Gerando arquivos"), xml.RecordCount());
        QSet<QString> escritos;
        QSet<QString> pastas;
        int posicao = 0;
        // The window shows a row and lets the message loop run every few
        // milliseconds: drawing it for each of thousands of rows would cost
        // more than writing them.
        QElapsedTimer mostrado;
        for (xml.First(); !xml.Eof(); xml.Next()) {
            ++posicao;
            if (!mostrado.isValid() || mostrado.elapsed() >= 40) {
                progress_status(ctdU("Processando ") +
                                    xml.FieldByName(QStringLiteral("XML_DETALHES")).AsString(),
                                posicao);
                mostrado.start();
            }
            const arquivosxml::TLinhaArquivoXML linha = arquivosxml::LinhaAtual();
            // Rows come newest first within a key: the newest of each
            // operation of a key is written, every voiding row too.
            const QString chave = linha.Chave.trimmed();
            if (chave != kCtdSemChave) {
                const QString marca = chave + QLatin1Char('\n') + linha.Operacao;
                if (escritos.contains(marca))
                    continue;
                escritos.insert(marca);
            }
            const QString relativa = arquivosxml::PastaArquivo(linha);
            const QString nome = arquivosxml::NomeArquivo(linha, false);
            if (relativa.isEmpty() || nome.isEmpty())
                continue;
            const QString destino = pasta + relativa;
            // An older row of a name already written never replaces the newer.
            if (arquivos.contains(destino + nome))
                continue;
            arquivos.insert(destino + nome);
            if (!pastas.contains(destino)) {
                ctdCriarPasta(destino);
                pastas.insert(destino);
            }
            ctdGravar(destino + nome, linha.Dados);
            if (!comPdf || linha.Operacao != XML_NomeOperacao(0))
                continue;
            if (linha.Tipo == QLatin1String("NF-e"))
                ctdDanfe(linha.Dados, xml.FieldByName(QStringLiteral("XML_PROTOCOLO")).AsString(),
                         destino + arquivosxml::NomeArquivo(linha, true));
            else if (linha.Tipo == QLatin1String("MDF-e"))
                ctdDamdfe(linha.Dados, destino + arquivosxml::NomeArquivo(linha, true));
        }
        progresso.fechar();
    }

    const int codigo = os::runAndWait(
        programa, {QStringLiteral("compress"), QStringLiteral("fln:") + zip, QStringLiteral("rec:"),
                   QStringLiteral("dir:"), QStringLiteral("fls:") + pasta + QStringLiteral("*.*"),
                   QStringLiteral("tit:Gerando arquivo"), QStringLiteral("lev:9")});
    // Thousands of files: each is unlinked by the name it was written with,
    // without listing and examining the folders first; what else is left
    // there (the printouts) goes with the folder. That takes a second or more
    // on a busy disk, so it runs while the closing message is read; the
    // command returns once the folder is gone.
    std::thread limpeza([&arquivos, &trabalho] {
        for (const QString &arquivo : std::as_const(arquivos))
            ::unlink(QFile::encodeName(arquivo).constData());
        trabalho.remove();
    });
    const auto esperar = qScopeGuard([&limpeza] { limpeza.join(); });
    if (codigo != 0 || !QFileInfo(zip).isFile()) {
        MsgErro(ctdU("Erro"), ctdU("Não foi possível gerar o arquivo zip!"));
        return;
    }
    MsgInfo(ctdU("Concluído"), ctdU("Processo concluído!"));
}

void SalvarDANFEemPDF1Click()
{
    TraceExec(ctdU("SalvarDANFEemPDF1Click"), kTraceArquivosContador + ctdU("2"));
    const QString arquivo =
        DialogSaveFile(QStringLiteral("pdf"), ctdU("Arquivo PDF"), BibFiscalChaveDaNota() + ctdU("-nfe.pdf"));
    if (arquivo.trimmed().isEmpty())
        return;
    NFeRADU_Danfe(arquivo, false);
}

void VerxmldanotanoWindowsExplorer1Click()
{
    TraceExec(ctdU("VerxmldanotanoWindowsExplorer1Click"), kTraceArquivosContador + ctdU("3"));
    const QString pasta = ctdPastaNFSe("NFSE");
    if (pasta.isEmpty())
        return;
    ctdVerArquivoNFSe(pasta, ctdSemCaminho(ctdNFS().FieldByName(QStringLiteral("NFS_NUMERO")).AsString()) +
                                 ctdU("-nfse.xml"));
}

void VerxmldoRPSnoWindowsExplorer1Click()
{
    TraceExec(ctdU("VerxmldoRPSnoWindowsExplorer1Click"), kTraceArquivosContador + ctdU("4"));
    const QString pasta = ctdPastaNFSe("RPS");
    if (pasta.isEmpty())
        return;
    vxdb::DataSet &nfs = ctdNFS();
    const QString numero = nfs.FieldByName(QStringLiteral("NFS_IDENTIFICACAORPS_NUMERO")).AsString();
    BibFiscalAbrirCaso("NST", "NST_CODIGO", nfs.FieldByName(QStringLiteral("NST_CODIGO")).AsInteger());
    const QString serie = BibFiscalLinha(BibFiscalDM().NST)
                              .FieldByName(QStringLiteral("NST_IDENTIFICACAORPS_SERIE"))
                              .AsString();
    ctdVerArquivoNFSe(pasta, ctdSemCaminho(numero + serie) + ctdU("-Rps.xml"));
}

void InstallArquivosContadorEntryPoints()
{
    entrypoints::RegisterCommand(ctdU("Gerarzipparaocontador1Click"),
                                 [](QObject *) { Gerarzipparaocontador1Click(); });
    entrypoints::RegisterCommand(ctdU("SalvarDANFEemPDF1Click"), [](QObject *) { SalvarDANFEemPDF1Click(); });
    entrypoints::RegisterCommand(ctdU("VerxmldanotanoWindowsExplorer1Click"),
                                 [](QObject *) { VerxmldanotanoWindowsExplorer1Click(); });
    entrypoints::RegisterCommand(ctdU("VerxmldoRPSnoWindowsExplorer1Click"),
                                 [](QObject *) { VerxmldoRPSnoWindowsExplorer1Click(); });
}

QStringList ArquivosContadorEntryPoints()
{
    return {ctdU("Gerarzipparaocontador1Click"), ctdU("SalvarDANFEemPDF1Click"),
            ctdU("VerxmldanotanoWindowsExplorer1Click"), ctdU("VerxmldoRPSnoWindowsExplorer1Click")};
}
