#include "nfseretorno.h"

#include "dfeutil.h"
#include "exceptions.h"
#include "nfsecodigos.h"
#include "nfselimpeza.h"
#include "strutils.h"

#include <iterator>
#include <limits>

namespace {

// Answers whose namespace prefixes are part of what their readers look for.
constexpr TnfseProvedor kProvedoresComPrefixos[] = {proIssCuritiba};

} // namespace

bool nfseretorno::MantemPrefixos(TnfseProvedor provedor)
{
    for (TnfseProvedor p : kProvedoresComPrefixos)
        if (p == provedor)
            return true;
    return false;
}

QList<TnfseProvedor> nfseretorno::ProvedoresDaLimpeza()
{
    return QList<TnfseProvedor>(std::begin(kProvedoresComPrefixos), std::end(kProvedoresComPrefixos));
}

QString nfseretorno::CodigoDoMotivoInfisc(const QString &mot)
{
    if (!mot.contains(QStringLiteral("Error")))
        return QString();
    const qsizetype branco = mot.indexOf(QLatin1Char(' '));
    return branco < 0 ? QString() : dfeutil::SomenteDigitos(mot.left(branco + 1));
}

void TRetornoNFSe::LimparArquivo()
{
    QString texto = Leitor.Arquivo;
    if (!nfseretorno::MantemPrefixos(Provedor)) {
        texto = RetirarPrefixosNFSe(texto, Provedor);
        texto = RetirarXmlLang(texto);
    }
    Leitor.Arquivo = RetirarNameSpacesNFSe(texto);
    for (QString &nivel : Leitor.Niveis)
        nivel.clear();
    Leitor.Grupo = Leitor.Arquivo;
}

bool TRetornoNFSe::LerCapturando(const std::function<bool()> &familia)
{
    try {
        return familia();
    } catch (const rtl::Exception &) {
        return false;
    }
}

QString TRetornoNFSe::Texto(const QString &tag) const
{
    return Leitor.rCampo(tcStr, tag).toString();
}

bool TRetornoNFSe::Extrair(int nivel, const QString &tag, int item)
{
    return !Leitor.rExtrai(nivel, tag, QString(), item).isEmpty();
}

void TRetornoNFSe::ParaCada(int nivel, const QString &tag, const std::function<void()> &cadaUm)
{
    for (int item = 1; Extrair(nivel, tag, item); ++item)
        cadaUm();
}

void TRetornoNFSe::LerFalhasSoap(TMsgRetornoCollection &msgs, bool soap12,
                                 const std::function<void()> &cadaUma)
{
    ParaCada(1, QStringLiteral("Fault"), [&] {
        TMsgRetornoCollectionItem *m = msgs.New();
        m->Codigo = Texto(QStringLiteral("faultcode"));
        m->Mensagem = Texto(QStringLiteral("faultstring"));
        if (soap12) {
            if (m->Codigo.isEmpty())
                m->Codigo = Texto(QStringLiteral("Code"));
            if (m->Mensagem.isEmpty())
                m->Mensagem = Texto(QStringLiteral("Reason"));
            m->Correcao = Texto(QStringLiteral("Detail"));
        }
        if (cadaUma)
            cadaUma();
    });
}

void TRetornoNFSe::LerMensagensEL(TMsgRetornoCollection &msgs)
{
    const QString tag = QStringLiteral("mensagens");
    if (!Extrair(1, tag))
        return;
    for (int item = 1; Extrair(1, tag, item); ++item) {
        const QString texto = Texto(tag);
        const QString resto = rtl::Copy(texto, 8, std::numeric_limits<int>::max());
        if (rtl::Trim(resto).isEmpty())
            break;
        TMsgRetornoCollectionItem *m = msgs.New();
        m->Codigo = rtl::Copy(texto, 1, 4);
        m->Mensagem = resto;
    }
}

void TRetornoNFSe::LerMensagensEquiplano(TMsgRetornoCollection &msgs)
{
    if (!Extrair(1, QStringLiteral("mensagemRetorno")))
        return;
    const auto mensagem = [&] {
        AdicionarMensagem(msgs, QStringLiteral("cdMensagem"), QStringLiteral("dsMensagem"),
                          QStringLiteral("dsCorrecao"));
    };
    if (Extrair(2, QStringLiteral("listaErros")))
        ParaCada(3, QStringLiteral("erro"), mensagem);
    if (Extrair(2, QStringLiteral("listaAlertas")))
        ParaCada(3, QStringLiteral("alerta"), mensagem);
}

void TRetornoNFSe::LerAlertasErrosSP(TMsgRetornoCollection &msgs)
{
    const auto mensagem = [&] {
        TMsgRetornoCollectionItem *m =
            AdicionarMensagem(msgs, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
        if (Extrair(3, QStringLiteral("ChaveNFe"))) {
            m->ChaveNFeRPS.InscricaoPrestador = Texto(QStringLiteral("InscricaoPrestador"));
            // The answers name the number of the NFS-e Numero here.
            m->ChaveNFeRPS.NumeroNFe = Texto(QStringLiteral("Numero"));
            m->ChaveNFeRPS.CodigoVerificacao = Texto(QStringLiteral("CodigoVerificacao"));
        }
        if (Extrair(3, QStringLiteral("ChaveRPS"))) {
            m->ChaveNFeRPS.InscricaoPrestador = Texto(QStringLiteral("InscricaoPrestador"));
            m->ChaveNFeRPS.SerieRPS = Texto(QStringLiteral("SerieRPS"));
            m->ChaveNFeRPS.NumeroRPS = Texto(QStringLiteral("NumeroRPS"));
        }
    };
    ParaCada(2, QStringLiteral("Alerta"), mensagem);
    ParaCada(2, QStringLiteral("Erro"), mensagem);
}

void TRetornoNFSe::LerInformacoesLoteSP(TInformacoesLote &info, const QString &tagQuantidade) const
{
    info.NumeroLote = Texto(QStringLiteral("NumeroLote"));
    info.InscricaoPrestador = Texto(QStringLiteral("InscricaoPrestador"));
    info.CpfCnpj = Leitor.rCampoCNPJCPF();
    info.DataEnvioLote = Leitor.rCampo(tcDatHor, QStringLiteral("DataEnvioLote")).toDateTime();
    info.QtdNotasProcessadas = Leitor.rCampo(tcInt, tagQuantidade).toInt();
    info.TempoProcessamento = Leitor.rCampo(tcInt, QStringLiteral("TempoProcessamento")).toInt();
    info.ValorTotalServicos =
        rtl::Currency(Leitor.rCampo(tcDe2, QStringLiteral("ValorTotalServicos")).toDouble());
}

TMsgRetornoCollectionItem *TRetornoNFSe::LerMensagemABRASF(TMsgRetornoCollection &msgs)
{
    TMsgRetornoCollectionItem *m = msgs.New();
    m->IdentificacaoRps.Numero = Texto(QStringLiteral("Numero"));
    m->IdentificacaoRps.Serie = Texto(QStringLiteral("Serie"));
    bool ok = false;
    m->IdentificacaoRps.Tipo = StrToTipoRPS(ok, Texto(QStringLiteral("Tipo")));
    m->Codigo = Texto(QStringLiteral("Codigo"));
    m->Mensagem = Texto(QStringLiteral("Mensagem"));
    m->Correcao = Texto(QStringLiteral("Correcao"));
    return m;
}

TMsgRetornoCollectionItem *TRetornoNFSe::AdicionarMensagem(TMsgRetornoCollection &msgs, const QString &codigo,
                                                           const QString &mensagem, const QString &correcao)
{
    TMsgRetornoCollectionItem *m = msgs.New();
    if (!codigo.isEmpty())
        m->Codigo = Texto(codigo);
    if (!mensagem.isEmpty())
        m->Mensagem = Texto(mensagem);
    if (!correcao.isEmpty())
        m->Correcao = Texto(correcao);
    return m;
}

void TRetornoNFSe::LerMensagensCONAM(TMsgRetornoCollection &msgs)
{
    if (Extrair(2, QStringLiteral("Messages")))
        ParaCada(3, QStringLiteral("Message"),
                 [&] { AdicionarMensagem(msgs, QStringLiteral("Id"), QStringLiteral("Description")); });
}
